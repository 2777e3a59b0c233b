#include "linkify.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// White space beyond ASCII and the full-width punctuation written right after addresses in CJK
// text (。、，！？：；（）「」『』【】｜).
bool isWideBoundary(char16_t c)
{
    if (c >= 0x2000 && c <= 0x200a)
        return true;
    switch (c) {
    case 0x0085:
    case 0x00a0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202f:
    case 0x205f:
    case 0x3000:
    case 0x3001:
    case 0x3002:
    case 0x300c:
    case 0x300d:
    case 0x300e:
    case 0x300f:
    case 0x3010:
    case 0x3011:
    case 0xff01:
    case 0xff08:
    case 0xff09:
    case 0xff0c:
    case 0xff1a:
    case 0xff1b:
    case 0xff1f:
    case 0xff5c:
        return true;
    default:
        return false;
    }
}

// What an ASCII character means to the address scans, as bit flags.
enum AsciiClass : quint8 {
    AsciiBoundary = 1,
    EndsWebAddress = 2,
    OpensOrClosesBracket = 4,
    IsQuote = 8,
    EndsMailAddress = 16,
    MayPrecedeWww = 32,
    InHostLabel = 64,
};

constexpr std::array<quint8, 128> AsciiClasses = [] {
    std::array<quint8, 128> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        classes[c] |= AsciiBoundary | EndsWebAddress | EndsMailAddress | MayPrecedeWww;
    for (const char c : {'<', '>'})
        classes[c] |= EndsWebAddress;
    for (const char c : {'(', ')', '[', ']', '{', '}'})
        classes[c] |= OpensOrClosesBracket;
    for (const char c : {'\'', '"'})
        classes[c] |= IsQuote;
    for (const char c : {'@', ',', ';', ':', '?', '!', '<', '>', '(', ')', '[', ']', '{', '}', '"'})
        classes[c] |= EndsMailAddress;
    // Brackets, quotation marks and the emphasis marks of forum markup open a "www." address.
    for (const char c : {'(', '[', '{', '<', '"', '\'', '*', '_', '~'})
        classes[c] |= MayPrecedeWww;
    // ASCII letters, digits, "-" and "_" make up the labels of a host name.
    for (char c = 'a'; c <= 'z'; ++c)
        classes[c] |= InHostLabel;
    for (char c = 'A'; c <= 'Z'; ++c)
        classes[c] |= InHostLabel;
    for (char c = '0'; c <= '9'; ++c)
        classes[c] |= InHostLabel;
    classes['-'] |= InHostLabel;
    classes['_'] |= InHostLabel;
    return classes;
}();

// White space and the full-width CJK punctuation: no address runs across one of them.
bool isBoundary(char16_t c)
{
    return c < 0x80 ? (AsciiClasses[c] & AsciiBoundary) != 0 : isWideBoundary(c);
}

bool endsMailAddress(char16_t c)
{
    return c < 0x80 ? (AsciiClasses[c] & EndsMailAddress) != 0 : isWideBoundary(c);
}

bool mayPrecedeWww(char16_t c)
{
    return c < 0x80 ? (AsciiClasses[c] & MayPrecedeWww) != 0 : isWideBoundary(c);
}

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

// "http://#", "http://.x" or "http:// " name no host; "[" opens an IPv6 host.
bool mayFollowScheme(char16_t c)
{
    return !isBoundary(c) && (c == u'[' || !isAsciiPunctuation(c));
}

// Punctuation that ends a sentence or closes a quotation rather than the address before it.
bool isGivenBack(char16_t c)
{
    switch (c) {
    case u'.':
    case u',':
    case u'!':
    case u'?':
    case u':':
    case u';':
    case u'*':
    case u'_':
    case u'~':
    case 0x00bb: // »
    case 0x201d: // ”
    case 0x2019: // ’
    case 0x203a: // ›
        return true;
    default:
        return false;
    }
}

bool isTrimmedFromMailAddress(char16_t c)
{
    return c == u'.' || c == u'\'';
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Compares ignoring the case of ASCII letters only: a Unicode case fold would take "ſ" (long s)
// for "s".
bool equalsAsciiCaseInsensitive(const char16_t *text, std::u16string_view lowerCaseWord)
{
    for (const char16_t expected : lowerCaseWord) {
        if (asciiLower(*text++) != expected)
            return false;
    }
    return true;
}

// Whether the search for addresses stops at `index`: at every ":" (of a scheme), "@" (of an
// e-mail address) and "." after a "w" (of "www.").
bool isCandidate(const char16_t *data, qsizetype index)
{
    const char16_t c = data[index];
    return c == u':' || c == u'@' ||
           (c == u'.' && index > 0 && asciiLower(data[index - 1]) == u'w');
}

#if defined(__SSE2__)
// The first candidate from `index` on, thirty-two characters at a time where the processor can:
// as nextCandidate below, with registers twice as wide. Returns -1 with `index` where fewer than
// thirty-two characters are left.
__attribute__((target("avx2"))) qsizetype nextCandidateAvx2(const char16_t *data, qsizetype size,
                                                            qsizetype &index)
{
    const __m256i colon = _mm256_set1_epi8(':');
    const __m256i at = _mm256_set1_epi8('@');
    const __m256i dot = _mm256_set1_epi8('.');
    const __m256i w = _mm256_set1_epi8('w');
    const __m256i lowerCaseBit = _mm256_set1_epi8(0x20);
    for (; index + 32 <= size; index += 32) {
        const __m256i *block = reinterpret_cast<const __m256i *>(data + index);
        const __m256i *blockBefore = reinterpret_cast<const __m256i *>(data + index - 1);
        // Packing works within each half of a register; the permutation puts the bytes in order.
        const __m256i chars = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_loadu_si256(block), _mm256_loadu_si256(block + 1)), 0xd8);
        const __m256i before =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(_mm256_loadu_si256(blockBefore),
                                                         _mm256_loadu_si256(blockBefore + 1)),
                                     0xd8);
        const __m256i dotAfterW =
            _mm256_and_si256(_mm256_cmpeq_epi8(chars, dot),
                             _mm256_cmpeq_epi8(_mm256_or_si256(before, lowerCaseBit), w));
        const __m256i hits = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(chars, colon), _mm256_cmpeq_epi8(chars, at)),
            dotAfterW);
        const unsigned mask = unsigned(_mm256_movemask_epi8(hits));
        if (mask != 0)
            return index + std::countr_zero(mask);
    }
    return -1;
}
#endif

// The candidates are rare in prose, so the text between them is passed over sixteen characters at
// a time, each narrowed to a byte: characters beyond Latin-1 saturate to 0 or 255, neither of which
// is looked for.
qsizetype nextCandidate(QStringView text, qsizetype from)
{
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype index = from;
#if defined(__SSE2__)
    // Each block is read with the character before it, so blocks start at the second character.
    if (index == 0 && size > 0) {
        if (isCandidate(data, 0))
            return 0;
        index = 1;
    }
    // Asked once: the answer cannot change while the program runs.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (index + 32 <= size && hasAvx2) {
        if (const qsizetype found = nextCandidateAvx2(data, size, index); found >= 0)
            return found;
    }
    const auto bytesAt = [](const char16_t *chars) {
        return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(chars)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + 8)));
    };
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i at = _mm_set1_epi8('@');
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i w = _mm_set1_epi8('w');
    const __m128i lowerCaseBit = _mm_set1_epi8(0x20);
    for (; index + 16 <= size; index += 16) {
        const __m128i chars = bytesAt(data + index);
        const __m128i before = bytesAt(data + index - 1);
        const __m128i dotAfterW = _mm_and_si128(
            _mm_cmpeq_epi8(chars, dot), _mm_cmpeq_epi8(_mm_or_si128(before, lowerCaseBit), w));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(chars, colon), _mm_cmpeq_epi8(chars, at)), dotAfterW);
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0)
            return index + std::countr_zero(mask);
    }
#endif
    for (; index < size; ++index) {
        if (isCandidate(data, index))
            return index;
    }
    return -1;
}

// How many brackets of each kind an address has opened and not yet closed.
class OpenBrackets final
{
public:
    // Counts an opening bracket; false for a closing one that closes nothing, which ends the
    // address.
    bool take(char16_t c)
    {
        switch (c) {
        case u'(':
            ++m_round;
            return true;
        case u'[':
            ++m_square;
            return true;
        case u'{':
            ++m_curly;
            return true;
        case u')':
            return close(m_round);
        case u']':
            return close(m_square);
        case u'}':
            return close(m_curly);
        default:
            return true;
        }
    }

private:
    static bool close(int &open)
    {
        if (open == 0)
            return false;
        --open;
        return true;
    }

    int m_round = 0;
    int m_square = 0;
    int m_curly = 0;
};

enum class AddressKind { Web, Www, Mail };

// An address as a range of the input text.
struct Address
{
    qsizetype begin;
    qsizetype end;
    AddressKind kind;
};

// The host name at the start of a "www." address.
struct Host
{
    bool qualifies;
    qsizetype end;
    // Where the search goes on when the host does not qualify: past its "www.", and past every
    // other "www." in the host but one ending right before the last label, since they all name
    // the same last two labels.
    qsizetype retryFrom;
};

// Finds the addresses of a text in order. Each search goes on after the last address found, so
// no link is searched again and e-mail addresses are only looked for between web addresses.
class AddressFinder final
{
public:
    explicit AddressFinder(QStringView text) : m_text(text), m_data(text.utf16()) {}

    QList<Address> findAll() const;

private:
    std::optional<Address> webAddressAt(qsizetype colon) const;
    qsizetype schemeStart(qsizetype colon) const;
    bool wwwStartsAt(qsizetype begin) const;
    Host hostAt(qsizetype begin) const;
    qsizetype labelCharLength(qsizetype pos) const;
    qsizetype webAddressEnd(qsizetype begin) const;
    std::optional<Address> mailAddressAt(qsizetype at, qsizetype lastLinkEnd) const;

    QStringView m_text;
    const char16_t *m_data;
};

QList<Address> AddressFinder::findAll() const
{
    QList<Address> addresses;
    qsizetype searchFrom = 0;
    for (qsizetype found = nextCandidate(m_text, 0); found >= 0;
         found = nextCandidate(m_text, searchFrom)) {
        const qsizetype lastLinkEnd = addresses.isEmpty() ? 0 : addresses.constLast().end;
        std::optional<Address> address;
        qsizetype searchOnFrom = found + 1;
        if (m_data[found] == u':') {
            address = webAddressAt(found);
        } else if (m_data[found] == u'@') {
            address = mailAddressAt(found, lastLinkEnd);
        } else if (const qsizetype begin = found - 3; begin >= searchFrom && wwwStartsAt(begin)) {
            const Host host = hostAt(begin);
            // The host holds no bracket or quotation mark, and its last character is not given
            // back, so the address goes on from its end.
            if (host.qualifies)
                address = Address{begin, webAddressEnd(host.end), AddressKind::Www};
            else
                searchOnFrom = host.retryFrom;
        }
        if (address) {
            addresses.append(*address);
            searchFrom = address->end;
        } else {
            searchFrom = searchOnFrom;
        }
    }
    return addresses;
}

// The web address whose scheme ends in the "://" at `colon`, if it makes a link.
std::optional<Address> AddressFinder::webAddressAt(qsizetype colon) const
{
    const qsizetype begin = schemeStart(colon);
    if (begin < 0)
        return std::nullopt;
    const qsizetype afterScheme = colon + 3;
    if (afterScheme == m_text.size() || !mayFollowScheme(m_data[afterScheme]))
        return std::nullopt;
    const qsizetype end = webAddressEnd(afterScheme);
    if (end == afterScheme)
        return std::nullopt;
    return Address{begin, end, AddressKind::Web};
}

// Where "http://" or "https://" begins when the ":" at `colon` is its colon, -1 otherwise.
qsizetype AddressFinder::schemeStart(qsizetype colon) const
{
    if (colon + 2 >= m_text.size() || m_data[colon + 1] != u'/' || m_data[colon + 2] != u'/')
        return -1;
    if (colon >= 5 && equalsAsciiCaseInsensitive(m_data + colon - 5, u"https"))
        return colon - 5;
    if (colon >= 4 && equalsAsciiCaseInsensitive(m_data + colon - 4, u"http"))
        return colon - 4;
    return -1;
}

// Whether a "www." address may start at `begin`: "www." in any case at the start of the text, after
// white space or after an opening bracket, quotation or emphasis mark.
bool AddressFinder::wwwStartsAt(qsizetype begin) const
{
    return (begin == 0 || mayPrecedeWww(m_data[begin - 1])) && begin + 4 <= m_text.size() &&
           equalsAsciiCaseInsensitive(m_data + begin, u"www.");
}

// The labels of a host name are letters of any script with their marks, digits, "-" and "_".
// Returns how many UTF-16 units the label character at `pos` takes, 0 when there is none.
qsizetype AddressFinder::labelCharLength(qsizetype pos) const
{
    if (pos >= m_text.size())
        return 0;
    const char16_t c = m_data[pos];
    if (c < 0x80)
        return (AsciiClasses[c] & InHostLabel) != 0 ? 1 : 0;
    char32_t codePoint = c;
    qsizetype length = 1;
    if (QChar::isHighSurrogate(c) && pos + 1 < m_text.size() &&
        QChar::isLowSurrogate(m_data[pos + 1])) {
        codePoint = QChar::surrogateToUcs4(c, m_data[pos + 1]);
        length = 2;
    }
    const bool isLabelChar =
        QChar::isLetter(codePoint) || QChar::isMark(codePoint) || QChar::isDigit(codePoint);
    return isLabelChar ? length : 0;
}

// Reads the host name after the "www." at `begin`: labels separated by single full stops, "www"
// the first of them. It qualifies with two labels or more and no "_" in the last two, modelled on
// GitHub's extended autolinks.
Host AddressFinder::hostAt(qsizetype begin) const
{
    qsizetype end = begin;
    for (;;) {
        if (end < m_text.size() && m_data[end] == u'.') {
            if (end + 1 < m_text.size() && m_data[end + 1] == u'.')
                break;
            ++end;
            continue;
        }
        const qsizetype length = labelCharLength(end);
        if (length == 0)
            break;
        end += length;
    }
    // Underscores and full stops at its end are punctuation after the host; "www" stays.
    while (m_data[end - 1] == u'_' || m_data[end - 1] == u'.')
        --end;

    const auto labelBegin = [this, begin](qsizetype labelEnd) {
        const char16_t *dot = std::find(std::make_reverse_iterator(m_data + labelEnd),
                                        std::make_reverse_iterator(m_data + begin), u'.')
                                  .base();
        return dot - m_data;
    };
    const qsizetype lastLabelBegin = labelBegin(end);
    if (lastLabelBegin == begin)
        return {false, end, begin + 4};
    const qsizetype previousLabelBegin = labelBegin(lastLabelBegin - 1);
    const bool hasUnderscore =
        std::find(m_data + previousLabelBegin, m_data + end, u'_') != m_data + end;
    return {!hasUnderscore, end, std::max(begin + 4, lastLabelBegin - 4)};
}

// Runs from the first character after the scheme up to the first character that cannot belong
// to the address, then gives trailing punctuation back to the text.
qsizetype AddressFinder::webAddressEnd(qsizetype begin) const
{
    const qsizetype size = m_text.size();
    OpenBrackets brackets;
    int singleQuotes = 0;
    int doubleQuotes = 0;
    qsizetype end = begin;
    for (; end < size; ++end) {
        const char16_t c = m_data[end];
        if (c >= 0x80) {
            if (isWideBoundary(c))
                break;
            continue;
        }
        const quint8 classes = AsciiClasses[c];
        if (classes & EndsWebAddress)
            break;
        if ((classes & OpensOrClosesBracket) && !brackets.take(c))
            break;
        if (classes & IsQuote) {
            singleQuotes += c == u'\'';
            doubleQuotes += c == u'"';
        }
    }
    // A quotation mark is the address's own while it pairs with another one inside it.
    while (end > begin) {
        const char16_t last = m_data[end - 1];
        if (last == u'\'' && singleQuotes % 2 == 1)
            --singleQuotes;
        else if (last == u'"' && doubleQuotes % 2 == 1)
            --doubleQuotes;
        else if (!isGivenBack(last))
            break;
        --end;
    }
    return end;
}

// The e-mail address around the "@" at `at`, if it makes a link. It stays between the last link
// and the next web address.
std::optional<Address> AddressFinder::mailAddressAt(qsizetype at, qsizetype lastLinkEnd) const
{
    const qsizetype size = m_text.size();
    qsizetype begin = at;
    while (begin > lastLinkEnd && !endsMailAddress(m_data[begin - 1]))
        --begin;
    qsizetype end = at + 1;
    while (end < size && !endsMailAddress(m_data[end])) {
        // The start of a "www." address ends the e-mail address, as a scheme does below; one whose
        // host does not qualify is passed over as the search for addresses passes over it.
        if (!wwwStartsAt(end)) {
            ++end;
            continue;
        }
        const Host host = hostAt(end);
        if (host.qualifies)
            break;
        end = host.retryFrom;
    }
    // A web address right after the e-mail address stops it at the ":" of its scheme; the
    // scheme's letters belong to the web address.
    if (end < size && m_data[end] == u':') {
        if (const std::optional<Address> web = webAddressAt(end))
            end = web->begin;
    }

    while (begin < at && isTrimmedFromMailAddress(m_data[begin]))
        ++begin;
    while (end > at + 1 && isTrimmedFromMailAddress(m_data[end - 1]))
        --end;
    if (begin == at || !m_text.sliced(at + 1, end - at - 1).contains(u'.'))
        return std::nullopt;
    return Address{begin, end, AddressKind::Mail};
}

// The pieces of one kind of link: open01 + call + target + open02 + visible address + close01.
// The call is "http://" for "www." addresses and mailCall01 for e-mail links in the web form.
struct Pieces
{
    QStringView open01;
    QStringView call;
    QStringView open02;
    QStringView close01;

    qsizetype size() const { return open01.size() + call.size() + open02.size() + close01.size(); }
};

// The text with every address replaced by its link, written in one piece: its length is known
// before the first character is written.
QString writeLinks(const QString &text, const QList<Address> &addresses, const Pieces &web,
                   const Pieces &mail)
{
    const Pieces www{web.open01, u"http://", web.open02, web.close01};
    const auto piecesFor = [&](AddressKind kind) -> const Pieces & {
        return kind == AddressKind::Web ? web : kind == AddressKind::Www ? www : mail;
    };
    qsizetype size = text.size();
    for (const Address &address : addresses)
        size += piecesFor(address.kind).size() + address.end - address.begin;

    QString result;
    result.resize(size);
    char16_t *cursor = reinterpret_cast<char16_t *>(result.data());
    const char16_t *source = QStringView(text).utf16();
    const auto write = [&cursor](const char16_t *from, qsizetype count) {
        cursor = std::copy_n(from, count, cursor);
    };
    const auto writePiece = [&write](QStringView piece) {
        write(piece.utf16(), piece.size());
    };

    qsizetype copied = 0;
    for (const Address &address : addresses) {
        const Pieces &pieces = piecesFor(address.kind);
        const qsizetype length = address.end - address.begin;
        write(source + copied, address.begin - copied);
        writePiece(pieces.open01);
        writePiece(pieces.call);
        write(source + address.begin, length);
        writePiece(pieces.open02);
        write(source + address.begin, length);
        writePiece(pieces.close01);
        copied = address.end;
    }
    write(source + copied, text.size() - copied);
    return result;
}

QString linkify(const QString &text, const Pieces &web, const Pieces &mail)
{
    const QList<Address> addresses = AddressFinder(text).findAll();
    // Without links the text comes back as it is, shared rather than copied.
    if (addresses.isEmpty())
        return text;
    return writeLinks(text, addresses, web, mail);
}

} // namespace

QString LinkifyText(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                    const QString &linkClose01, const QString &mailCall01)
{
    return linkify(text, {linkOpen01, {}, linkOpen02, linkClose01},
                   {linkOpen01, mailCall01, linkOpen02, linkClose01});
}

QString LinkifyText(const QString &text, const LinkForm &webForm, const LinkForm &mailForm)
{
    return linkify(text, {webForm.open01, {}, webForm.open02, webForm.close01},
                   {mailForm.open01, {}, mailForm.open02, mailForm.close01});
}
