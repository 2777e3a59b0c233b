#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Measures an HTTP response as it streams in: finds the blank line that ends the header
// wherever it lies, reads the Content-Length on the way and counts the bytes that follow.
// Only the header line being read is kept, so a response of any size is measured in
// constant memory.
class ResponseMeter final
{
public:
    // Takes the next bytes of the response. True when the header ended within them.
    bool add(QByteArrayView bytes);
    // Counts bytes of the body without looking at them; only once the header has ended.
    void addBody(qint64 count) { m_totalBytes += count; }

    bool headerDone() const { return m_headerBytes >= 0; }
    // Once the header has ended, the value of its first line that mentions Content-Length;
    // 0 when there is none or it is not a number.
    qint64 contentLength() const { return headerDone() ? m_contentLength : 0; }
    // The bytes after the header's blank line; every byte received while no blank line came.
    qint64 bodyBytes() const { return headerDone() ? m_totalBytes - m_headerBytes : m_totalBytes; }
    qint64 totalBytes() const { return m_totalBytes; }

private:
    void endLine();

    qint64 m_totalBytes = 0;
    qint64 m_headerBytes = -1; // header and blank line; -1 until the blank line has come
    qint64 m_contentLength = 0;
    bool m_lengthLineSeen = false;
    int m_blankLineMatch = 0; // how much of CR LF CR LF the last bytes matched
    bool m_afterCr = false;
    QByteArray m_line;
};
