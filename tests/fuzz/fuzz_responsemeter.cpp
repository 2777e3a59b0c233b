// The response meter on any response, in any chunks: the first byte chooses the chunk sizes.
// Its figures match a plain reading of the whole response at once.

#include "fuzzcheck.h"
#include "watcher/responsemeter.h"

#include <QByteArray>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int chunkSeed = data[0];
    const QByteArray response(reinterpret_cast<const char *>(data) + 1,
                              static_cast<qsizetype>(size - 1));

    ResponseMeter meter;
    qsizetype position = 0;
    int endedInChunks = 0;
    for (int chunk = 0; position < response.size(); ++chunk) {
        const qsizetype length =
            std::min<qsizetype>(1 + (chunkSeed * (chunk + 1)) % 97, response.size() - position);
        if (meter.headerDone())
            meter.addBody(length);
        else if (meter.add(QByteArrayView(response).sliced(position, length)))
            ++endedInChunks;
        position += length;
    }

    const qsizetype blankLine = response.indexOf("\r\n\r\n");
    FUZZ_CHECK(meter.totalBytes() == response.size());
    FUZZ_CHECK(meter.headerDone() == (blankLine >= 0));
    FUZZ_CHECK(endedInChunks == (blankLine >= 0 ? 1 : 0));
    FUZZ_CHECK(meter.bodyBytes() ==
               (blankLine >= 0 ? response.size() - blankLine - 4 : response.size()));

    ResponseMeter whole;
    whole.add(response);
    FUZZ_CHECK(whole.contentLength() == meter.contentLength());
    FUZZ_CHECK(whole.bodyBytes() == meter.bodyBytes());
    if (blankLine < 0)
        FUZZ_CHECK(meter.contentLength() == 0);
    return 0;
}
