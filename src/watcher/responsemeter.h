#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <limits>

// Measures an HTTP response as it streams in: finds the blank line that ends the header
// wherever it lies, reads the Content-Length on the way and counts the bytes that follow.
// It also follows the framing the header declares (a length or chunks), so that a response
// cut short can be told from a whole page. Only the header line being read and a chunk's
// size are kept, so a response of any size is measured in constant memory.
class ResponseMeter final
{
public:
    // Larger headers are not taken as a response.
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;

    // What the response lacked when its connection ended.
    enum class Ending { Whole, HeaderUnfinished, ShortOfLength, LastChunkMissing };

    // Takes the next bytes of the response. True when the header ended within them.
    bool add(QByteArrayView bytes);
    // How many of the next bytes need not be looked at: they may be counted by addBody.
    qint64 skippableBytes() const;
    // Counts bytes of the body without looking at them. More than skippableBytes() leaves a
    // chunked body unfollowable, and so never whole.
    void addBody(qint64 count);

    bool headerDone() const { return m_headerBytes >= 0; }
    // True once more than MaxHeaderBytes came without the header's end.
    bool headerTooLong() const { return !headerDone() && m_totalBytes > MaxHeaderBytes; }
    // Once the header has ended, the value of its first line that mentions Content-Length, in
    // any letter case; 0 when there is none or it is not a number. Shown as progress only.
    qint64 contentLength() const { return headerDone() ? m_contentLength : 0; }
    // The bytes after the header's blank line; every byte received while no blank line came.
    qint64 bodyBytes() const { return headerDone() ? m_totalBytes - m_headerBytes : m_totalBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    // Whether the bytes received so far make a whole response if the connection ends now:
    // the header ended, and the body holds the declared length or the last chunk. A body that
    // declares neither ends with the connection.
    Ending endingNow() const;
    // The length the header's Content-Length field declares; -1 when it declares none.
    qint64 declaredLength() const { return m_declaredLength; }

private:
    enum class Chunk { Size, Extension, Data, DataEnd, Trailer, TrailerLine, Done, Broken };

    void endLine();
    void readHeaderField();
    void addChunked(QByteArrayView bytes);

    qint64 m_totalBytes = 0;
    qint64 m_headerBytes = -1; // header and blank line; -1 until the blank line has come
    qint64 m_contentLength = 0;
    bool m_lengthLineSeen = false;
    qint64 m_declaredLength = -1;
    bool m_chunked = false;
    int m_blankLineMatch = 0; // how much of CR LF CR LF the last bytes matched
    bool m_afterCr = false;
    QByteArray m_line;

    Chunk m_chunk = Chunk::Size;
    qint64 m_chunkLeft = 0;
    bool m_chunkSizeDigits = false;
};
