#include "responsemeter.h"

namespace {
// A header line longer than this keeps only its beginning: more is never needed to read a
// Content-Length.
constexpr qsizetype MaxKeptLine = 8192;
} // namespace

bool ResponseMeter::add(QByteArrayView bytes)
{
    if (headerDone()) {
        m_totalBytes += bytes.size();
        return false;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        // Progress through CR LF CR LF; a CR that breaks the pattern may start it again.
        if (byte == '\r')
            m_blankLineMatch = m_blankLineMatch == 2 ? 3 : 1;
        else if (byte == '\n' && (m_blankLineMatch == 1 || m_blankLineMatch == 3))
            ++m_blankLineMatch;
        else
            m_blankLineMatch = 0;

        // Header lines end at CR LF; a lone CR or LF stays inside the line.
        if (m_afterCr && byte == '\n') {
            m_afterCr = false;
            endLine();
        } else {
            if (m_afterCr && m_line.size() < MaxKeptLine)
                m_line += '\r';
            m_afterCr = byte == '\r';
            if (!m_afterCr && m_line.size() < MaxKeptLine)
                m_line += byte;
        }

        if (m_blankLineMatch == 4) {
            m_headerBytes = m_totalBytes + i + 1;
            m_totalBytes += bytes.size();
            m_line = QByteArray();
            return true;
        }
    }
    m_totalBytes += bytes.size();
    return false;
}

// The first line that mentions Content-Length gives the length: the text after its first
// space. Later lines are not looked at, whether that text was a number or not.
void ResponseMeter::endLine()
{
    if (!m_lengthLineSeen && m_line.contains("Content-Length")) {
        m_lengthLineSeen = true;
        bool isNumber = false;
        const qint64 value = m_line.mid(m_line.indexOf(' ') + 1).trimmed().toLongLong(&isNumber);
        m_contentLength = isNumber ? value : 0;
    }
    m_line.clear();
}
