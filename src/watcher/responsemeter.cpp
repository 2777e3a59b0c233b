#include "responsemeter.h"

namespace {
// A header line longer than this keeps only its beginning: more is never needed to read a
// Content-Length.
constexpr qsizetype MaxKeptLine = 8192;
// A chunk size beyond this is not a page; it is kept from growing past what qint64 holds.
constexpr qint64 MaxChunkSize = std::numeric_limits<qint64>::max() / 16;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ResponseMeter::add(QByteArrayView bytes)
{
    qsizetype bodyStart = 0;
    if (!headerDone()) {
        bool ended = false;
        for (; bodyStart < bytes.size() && !ended; ++bodyStart) {
            const char byte = bytes[bodyStart];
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
            ended = m_blankLineMatch == 4;
        }
        m_totalBytes += bodyStart;
        if (!ended)
            return false;
        m_headerBytes = m_totalBytes;
        m_line = QByteArray();
        bytes = bytes.sliced(bodyStart);
        if (m_chunked)
            addChunked(bytes);
        m_totalBytes += bytes.size();
        return true;
    }
    if (m_chunked)
        addChunked(bytes);
    m_totalBytes += bytes.size();
    return false;
}

qint64 ResponseMeter::skippableBytes() const
{
    if (!headerDone())
        return 0;
    if (!m_chunked || m_chunk == Chunk::Done || m_chunk == Chunk::Broken)
        return std::numeric_limits<qint64>::max();
    return m_chunk == Chunk::Data ? m_chunkLeft : 0;
}

void ResponseMeter::addBody(qint64 count)
{
    m_totalBytes += count;
    if (!m_chunked || m_chunk == Chunk::Done || m_chunk == Chunk::Broken || count <= 0)
        return;
    // Bytes the framing needed went by unseen: the chunks can no longer be followed.
    if (m_chunk != Chunk::Data || count > m_chunkLeft) {
        m_chunk = Chunk::Broken;
        return;
    }
    m_chunkLeft -= count;
    if (m_chunkLeft == 0)
        m_chunk = Chunk::DataEnd;
}

ResponseMeter::Ending ResponseMeter::endingNow() const
{
    if (!headerDone())
        return Ending::HeaderUnfinished;
    if (m_chunked)
        return m_chunk == Chunk::Done ? Ending::Whole : Ending::LastChunkMissing;
    if (m_declaredLength >= 0 && bodyBytes() < m_declaredLength)
        return Ending::ShortOfLength;
    return Ending::Whole;
}

// Follows the chunks of a chunked body: a size in hex (with extensions after ";"), the data,
// CR LF, and after the chunk of size 0 the trailer up to an empty line. Lone CRs are passed
// over, as servers differ in them; anything else out of place breaks the framing for good.
void ResponseMeter::addChunked(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        switch (m_chunk) {
        case Chunk::Size:
            if (const int digit = hexValue(byte); digit >= 0) {
                m_chunkLeft = m_chunkLeft > MaxChunkSize ? m_chunkLeft : m_chunkLeft * 16 + digit;
                m_chunkSizeDigits = true;
            } else if (byte == '\n' && m_chunkSizeDigits) {
                m_chunk = m_chunkLeft == 0 ? Chunk::Trailer : Chunk::Data;
                m_chunkSizeDigits = false;
            } else if ((byte == ';' || byte == ' ' || byte == '\t') && m_chunkSizeDigits) {
                m_chunk = Chunk::Extension;
            } else if (byte != '\r' && byte != '\n') {
                m_chunk = Chunk::Broken;
            }
            break;
        case Chunk::Extension:
            if (byte == '\n') {
                m_chunk = m_chunkLeft == 0 ? Chunk::Trailer : Chunk::Data;
                m_chunkSizeDigits = false;
            }
            break;
        case Chunk::Data: {
            const qint64 taken = std::min<qint64>(m_chunkLeft, bytes.size() - i);
            m_chunkLeft -= taken;
            i += taken - 1;
            if (m_chunkLeft == 0)
                m_chunk = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd:
            if (byte == '\n')
                m_chunk = Chunk::Size;
            else if (byte != '\r')
                m_chunk = Chunk::Broken;
            break;
        case Chunk::Trailer:
            if (byte == '\n')
                m_chunk = Chunk::Done;
            else if (byte != '\r')
                m_chunk = Chunk::TrailerLine;
            break;
        case Chunk::TrailerLine:
            if (byte == '\n')
                m_chunk = Chunk::Trailer;
            break;
        case Chunk::Done:
        case Chunk::Broken:
            return;
        }
    }
}

void ResponseMeter::endLine()
{
    readHeaderField();
    // The first line that mentions Content-Length gives the length shown as progress: the text
    // after its first space. Later lines are not looked at, whether that text was a number or
    // not.
    if (!m_lengthLineSeen && m_line.toLower().contains("content-length")) {
        m_lengthLineSeen = true;
        bool isNumber = false;
        const qint64 value = m_line.mid(m_line.indexOf(' ') + 1).trimmed().toLongLong(&isNumber);
        m_contentLength = isNumber ? value : 0;
    }
    m_line.clear();
}

// The fields that say where the body ends: Content-Length, and Transfer-Encoding whose last
// coding is chunked, which wins over a length.
void ResponseMeter::readHeaderField()
{
    const qsizetype colon = m_line.indexOf(':');
    if (colon <= 0)
        return;
    const QByteArray name = m_line.left(colon).trimmed();
    const QByteArray value = m_line.mid(colon + 1).trimmed();
    if (name.compare("content-length", Qt::CaseInsensitive) == 0 && m_declaredLength < 0) {
        bool isNumber = false;
        const qint64 length = value.toLongLong(&isNumber);
        if (isNumber && length >= 0)
            m_declaredLength = length;
    } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
        const QByteArray lastCoding = value.mid(value.lastIndexOf(',') + 1).trimmed();
        m_chunked = lastCoding.compare("chunked", Qt::CaseInsensitive) == 0;
    }
}
