#include "rtfreader.h"

#include "common/textfile.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Groups nested deeper than this share the state of the deepest kept group, so a hostile
// file cannot make the reader's memory grow with its nesting.
constexpr int MaxKeptDepth = 256;
// Longer numbers are cut; RTF's own parameters fit in 16 bits.
constexpr int MaxParameterDigits = 10;
constexpr double TwipsPerPixel = 15.0;
constexpr double MaxIndentTwips = 14400;
// Each item added to a list costs time in proportion to the list's length, so a longer run
// of list paragraphs continues in a new list.
constexpr int MaxListItems = 100;
// Qt lays a paragraph out whole, in time that grows faster than its count of format runs and
// line breaks. Past this many, the rest of the paragraph is read as plain text would be: in the
// format it had, with each line break starting a new paragraph.
constexpr int MaxPiecesPerParagraph = 2000;

enum class Destination {
    Text,
    Skip,
    FontTable,
    ColorTable,
    FieldInstruction,
    Numbering, // the numbering properties of a paragraph
    ListText,  // the bullet text written for readers without lists; lists are drawn instead
};

enum class ListKind { None, Bullet, Numbered };

struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int font = -1;
    int color = 0;
    int highlight = 0;
};

struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    ListKind list = ListKind::None;
};

struct GroupState
{
    CharState chars;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    int field = -1; // index into the fields of the group's hyperlink field, -1 outside one
};

struct Field
{
    QString instruction;
    QString href;
};

class Reader
{
public:
    Reader(const QByteArray &rtf, QTextDocument *document)
        : m_rtf(rtf), m_cursor(document), m_document(document)
    {
        m_document->clear();
        m_cursor = QTextCursor(m_document);
        m_states.emplace_back();
    }

    void read();

private:
    GroupState &state() { return m_states.back(); }
    void openGroup();
    void closeGroup();
    void controlWord(const QByteArray &word, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void addChar(QChar c);
    void addPendingSkip(QChar c);
    void flushText();
    bool paragraphIsFull() const { return m_pieces >= MaxPiecesPerParagraph; }
    void endParagraph();
    void finishBlock();
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;
    void startField();
    void startFieldResult();
    void fontTableText(QChar c);
    void colorTableText(QChar c);

    bool atEnd() const { return m_pos >= m_rtf.size(); }
    char peek() const { return m_rtf.at(m_pos); }

    const QByteArray &m_rtf;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    QTextDocument *m_document;

    std::vector<GroupState> m_states;
    int m_extraDepth = 0; // groups opened beyond MaxKeptDepth
    bool m_finished = false;
    bool m_ignorable = false; // a "\*" waits for the control word that names its destination
    int m_skipChars = 0;      // fallback characters still to skip after a \uN

    QString m_text;
    QTextCharFormat m_textFormat;
    int m_pieces = 0; // format runs and line breaks of the paragraph being read

    QHash<int, QString> m_fonts;
    int m_fontIndex = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QList<Field> m_fields;

    QTextList *m_list = nullptr;
    ListKind m_listKind = ListKind::None;
    int m_listBlock = -1;
};

void Reader::read()
{
    // One edit block: the document lays itself out once, not after every insertion.
    m_cursor.beginEditBlock();
    while (!atEnd() && !m_finished) {
        const char c = m_rtf.at(m_pos++);
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\': {
            if (atEnd())
                break;
            const char next = peek();
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const qsizetype start = m_pos;
                while (!atEnd() &&
                       ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z')) &&
                       m_pos - start < 32)
                    ++m_pos;
                const QByteArray word = m_rtf.mid(start, m_pos - start);
                bool negative = false;
                if (!atEnd() && peek() == '-') {
                    negative = true;
                    ++m_pos;
                }
                qint64 value = 0;
                int digits = 0;
                while (!atEnd() && peek() >= '0' && peek() <= '9') {
                    if (digits++ < MaxParameterDigits)
                        value = value * 10 + (peek() - '0');
                    ++m_pos;
                }
                const bool hasParameter = digits > 0;
                value = std::clamp<qint64>(negative ? -value : value, -2147483647, 2147483647);
                if (!atEnd() && peek() == ' ')
                    ++m_pos;
                controlWord(word, hasParameter, static_cast<int>(value));
            } else {
                ++m_pos;
                controlSymbol(next);
            }
            break;
        }
        case '\r':
        case '\n':
            break;
        default:
            addPendingSkip(Windows1252Character(static_cast<uchar>(c)));
            break;
        }
    }
    flushText();
    finishBlock();
    m_cursor.endEditBlock();
}

void Reader::openGroup()
{
    flushText();
    m_skipChars = 0;
    if (m_states.size() >= MaxKeptDepth) {
        ++m_extraDepth;
        return;
    }
    m_states.push_back(m_states.back());
}

void Reader::closeGroup()
{
    flushText();
    m_skipChars = 0;
    m_ignorable = false;
    if (m_extraDepth > 0) {
        --m_extraDepth;
        return;
    }
    if (m_states.size() == 1)
        return;
    const GroupState closing = m_states.back();
    m_states.pop_back();
    if (closing.destination == Destination::FontTable && !m_fontName.isEmpty()) {
        m_fonts.insert(m_fontIndex, m_fontName.trimmed());
        m_fontName.clear();
    }
    if (closing.destination == Destination::Numbering)
        state().paragraph.list = closing.paragraph.list;
    // The end of the document's outermost group; what follows is not part of it.
    m_finished = m_states.size() == 1;
}

void Reader::controlSymbol(char symbol)
{
    if (symbol != '\'' && m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        addPendingSkip(QLatin1Char(symbol));
        break;
    case '~':
        addPendingSkip(QChar(0x00A0));
        break;
    case '_':
        addPendingSkip(QChar(0x2011));
        break;
    case '-':
        break;
    case '*':
        m_ignorable = true;
        break;
    case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && !atEnd()) {
            const char c = peek();
            int hex = 0;
            if (c >= '0' && c <= '9')
                hex = c - '0';
            else if (c >= 'a' && c <= 'f')
                hex = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                hex = c - 'A' + 10;
            else
                break;
            value = value * 16 + hex;
            ++digits;
            ++m_pos;
        }
        if (digits > 0)
            addPendingSkip(Windows1252Character(static_cast<uchar>(value)));
        break;
    }
    case '\r':
    case '\n':
        endParagraph();
        break;
    default:
        break;
    }
}

void Reader::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    GroupState &s = state();
    const bool on = !hasParameter || parameter != 0;
    if (s.destination == Destination::Skip) {
        m_ignorable = false;
        return;
    }
    // The text so far keeps the format it was written in; a \u character may be the second
    // half of a pair and joins the text before it.
    if (word != "u")
        flushText();
    if (m_skipChars > 0 && word != "bin") {
        --m_skipChars;
        return;
    }
    // A destination marked ignorable is skipped unless it is one of those read below.
    const bool ignorable = std::exchange(m_ignorable, false);

    if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        s.destination = Destination::ColorTable;
        return;
    }
    if (word == "fldinst") {
        s.destination = s.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
        return;
    }
    if (word == "field") {
        startField();
        return;
    }
    if (word == "fldrslt") {
        startFieldResult();
        return;
    }
    if (word == "pntext" || word == "listtext") {
        s.destination = Destination::ListText;
        return;
    }
    if (word == "pn") {
        s.destination = Destination::Numbering;
        return;
    }
    static const QList<QByteArray> skipped{"stylesheet",
                                           "info",
                                           "pict",
                                           "object",
                                           "header",
                                           "headerl",
                                           "headerr",
                                           "headerf",
                                           "footer",
                                           "footerl",
                                           "footerr",
                                           "footerf",
                                           "footnote",
                                           "annotation",
                                           "listtable",
                                           "listoverridetable",
                                           "revtbl",
                                           "rsidtbl",
                                           "generator",
                                           "themedata",
                                           "colorschememapping",
                                           "latentstyles",
                                           "datastore",
                                           "xmlnstbl",
                                           "filetbl",
                                           "userprops",
                                           "nonshppict",
                                           "shp",
                                           "bkmkstart",
                                           "bkmkend",
                                           "xe",
                                           "tc",
                                           "txe",
                                           "atnid",
                                           "atnauthor"};
    if (ignorable || skipped.contains(word)) {
        s.destination = Destination::Skip;
        return;
    }

    if (word == "bin") {
        // Binary data of the given length: stepped over, whatever it holds.
        if (hasParameter && parameter > 0)
            m_pos = std::min<qint64>(m_rtf.size(), m_pos + parameter);
        return;
    }

    if (s.destination == Destination::ColorTable) {
        int *component = word == "red"     ? &m_red
                         : word == "green" ? &m_green
                         : word == "blue"  ? &m_blue
                                           : nullptr;
        if (component) {
            *component = std::clamp(parameter, 0, 255);
            m_colorSet = true;
        }
        return;
    }
    if (s.destination == Destination::FontTable) {
        if (word == "f" && hasParameter) {
            if (!m_fontName.isEmpty())
                m_fonts.insert(m_fontIndex, m_fontName.trimmed());
            m_fontName.clear();
            m_fontIndex = parameter;
        }
        return;
    }

    if (s.destination == Destination::Numbering) {
        if (word == "pnlvlblt")
            s.paragraph.list = ListKind::Bullet;
        else if ((word == "pnlvlbody" || word == "pndec") && s.paragraph.list == ListKind::None)
            s.paragraph.list = ListKind::Numbered;
        return;
    }

    // Characters.
    if (word == "par" || word == "sect" || word == "page") {
        endParagraph();
    } else if (word == "line") {
        addChar(QChar::LineSeparator);
    } else if (word == "tab") {
        addChar(QLatin1Char('\t'));
    } else if (word == "bullet") {
        addChar(QChar(0x2022));
    } else if (word == "emdash") {
        addChar(QChar(0x2014));
    } else if (word == "endash") {
        addChar(QChar(0x2013));
    } else if (word == "lquote") {
        addChar(QChar(0x2018));
    } else if (word == "rquote") {
        addChar(QChar(0x2019));
    } else if (word == "ldblquote") {
        addChar(QChar(0x201C));
    } else if (word == "rdblquote") {
        addChar(QChar(0x201D));
    } else if (word == "u" && hasParameter) {
        const int code = parameter < 0 ? parameter + 65536 : parameter;
        addChar(code >= 0 && code <= 0xFFFF ? QChar(code) : QChar::ReplacementCharacter);
        m_skipChars = s.unicodeSkip;
    } else if (word == "uc" && hasParameter) {
        s.unicodeSkip = std::clamp(parameter, 0, 16);
    }
    // Character formatting.
    else if (word == "plain") {
        s.chars = CharState();
    } else if (word == "b") {
        s.chars.bold = on;
    } else if (word == "i") {
        s.chars.italic = on;
    } else if (word == "ul") {
        s.chars.underline = on;
    } else if (word == "ulnone") {
        s.chars.underline = false;
    } else if (word == "fs" && hasParameter) {
        s.chars.halfPoints = std::clamp(parameter, 2, 400);
    } else if (word == "f" && hasParameter) {
        s.chars.font = parameter;
    } else if (word == "cf" && hasParameter) {
        s.chars.color = parameter;
    } else if ((word == "highlight" || word == "cb" || word == "chcbpat") && hasParameter) {
        s.chars.highlight = parameter;
    }
    // Paragraph formatting.
    else if (word == "pard") {
        s.paragraph = ParagraphState();
    } else if (word == "ql") {
        s.paragraph.alignment = Qt::AlignLeft;
    } else if (word == "qr") {
        s.paragraph.alignment = Qt::AlignRight;
    } else if (word == "qc") {
        s.paragraph.alignment = Qt::AlignHCenter;
    } else if (word == "qj") {
        s.paragraph.alignment = Qt::AlignJustify;
    } else if (word == "li" && hasParameter) {
        s.paragraph.leftIndent = parameter;
    } else if (word == "ri" && hasParameter) {
        s.paragraph.rightIndent = parameter;
    } else if (word == "fi" && hasParameter) {
        s.paragraph.firstIndent = parameter;
    } else if (word == "sb" && hasParameter) {
        s.paragraph.spaceBefore = parameter;
    } else if (word == "sa" && hasParameter) {
        s.paragraph.spaceAfter = parameter;
    } else if (word == "ls" && hasParameter && parameter > 0) {
        s.paragraph.list = ListKind::Bullet;
    }
}

void Reader::addPendingSkip(QChar c)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    addChar(c);
}

void Reader::addChar(QChar c)
{
    GroupState &s = state();
    switch (s.destination) {
    case Destination::Text:
        break;
    case Destination::FontTable:
        fontTableText(c);
        return;
    case Destination::ColorTable:
        colorTableText(c);
        return;
    case Destination::FieldInstruction:
        if (s.field >= 0 && m_fields[s.field].instruction.size() < 4096)
            m_fields[s.field].instruction.append(c);
        return;
    case Destination::Skip:
    case Destination::Numbering:
    case Destination::ListText:
        return;
    }
    if (c == QChar::LineSeparator) {
        if (paragraphIsFull()) {
            endParagraph();
            return;
        }
        ++m_pieces;
    }
    // Control characters other than tab and line separator carry no text.
    if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
        return;
    if (m_text.isEmpty() && !paragraphIsFull())
        m_textFormat = charFormat();
    m_text.append(c);
}

void Reader::fontTableText(QChar c)
{
    if (c == QLatin1Char(';')) {
        m_fonts.insert(m_fontIndex, m_fontName.trimmed());
        m_fontName.clear();
    } else if (m_fontName.size() < 256) {
        m_fontName.append(c);
    }
}

void Reader::colorTableText(QChar c)
{
    if (c != QLatin1Char(';'))
        return;
    // An entry without colour words is the "auto" colour, the text's default.
    m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
}

void Reader::startField()
{
    flushText();
    m_fields.append(Field());
    state().field = static_cast<int>(m_fields.size()) - 1;
}

void Reader::startFieldResult()
{
    GroupState &s = state();
    if (s.field < 0)
        return;
    Field &field = m_fields[s.field];
    const QString instruction = field.instruction.trimmed();
    if (instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        QString target = instruction.mid(9).trimmed();
        if (target.startsWith(QLatin1Char('"'))) {
            const qsizetype end = target.indexOf(QLatin1Char('"'), 1);
            target = target.mid(1, end < 0 ? -1 : end - 1);
        } else {
            target = target.section(QLatin1Char(' '), 0, 0);
        }
        // "\l" names a place inside the document, which this viewer does not follow.
        if (!target.startsWith(QLatin1Char('\\')))
            field.href = target;
    }
    s.destination = Destination::Text;
}

QTextCharFormat Reader::charFormat() const
{
    const GroupState &s = m_states.back();
    QTextCharFormat format;
    format.setFontWeight(s.chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(s.chars.italic);
    format.setFontUnderline(s.chars.underline);
    format.setFontPointSize(s.chars.halfPoints / 2.0);
    if (const auto font = m_fonts.constFind(s.chars.font);
        font != m_fonts.constEnd() && !font->isEmpty())
        format.setFontFamilies({*font});
    if (const QColor color = m_colors.value(s.chars.color); color.isValid())
        format.setForeground(color);
    if (const QColor color = m_colors.value(s.chars.highlight);
        s.chars.highlight > 0 && color.isValid())
        format.setBackground(color);
    if (s.field >= 0 && !m_fields[s.field].href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(m_fields[s.field].href);
    }
    return format;
}

QTextBlockFormat Reader::blockFormat() const
{
    const ParagraphState &p = m_states.back().paragraph;
    const auto pixels = [](int twips) {
        return std::clamp<double>(twips, -MaxIndentTwips, MaxIndentTwips) / TwipsPerPixel;
    };
    QTextBlockFormat format;
    format.setAlignment(p.alignment);
    format.setTopMargin(std::max(0.0, pixels(p.spaceBefore)));
    format.setBottomMargin(std::max(0.0, pixels(p.spaceAfter)));
    if (p.list == ListKind::None) {
        format.setLeftMargin(std::max(0.0, pixels(p.leftIndent)));
        format.setTextIndent(pixels(p.firstIndent));
    }
    format.setRightMargin(std::max(0.0, pixels(p.rightIndent)));
    return format;
}

void Reader::flushText()
{
    if (m_text.isEmpty())
        return;
    // A surrogate without its partner is no character.
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_text.at(i).isHighSurrogate() && i + 1 < m_text.size() &&
            m_text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (m_text.at(i).isSurrogate()) {
            m_text[i] = QChar::ReplacementCharacter;
        }
    }
    ++m_pieces;
    m_cursor.insertText(m_text, m_textFormat);
    m_text.clear();
}

void Reader::finishBlock()
{
    const ParagraphState &p = m_states.back().paragraph;
    m_cursor.setBlockFormat(blockFormat());
    if (p.list == ListKind::None)
        return;
    const QTextBlock block = m_cursor.block();
    if (m_list && m_listKind == p.list && m_listBlock == block.blockNumber() - 1 &&
        m_list->count() < MaxListItems) {
        m_list->add(block);
    } else {
        QTextListFormat format;
        format.setStyle(p.list == ListKind::Bullet ? QTextListFormat::ListDisc
                                                   : QTextListFormat::ListDecimal);
        m_list = m_cursor.createList(format);
        m_listKind = p.list;
    }
    m_listBlock = block.blockNumber();
}

void Reader::endParagraph()
{
    if (state().destination != Destination::Text)
        return;
    flushText();
    finishBlock();
    m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_pieces = 0;
}
} // namespace

void ReadRtf(const QByteArray &rtf, QTextDocument *document)
{
    Reader reader(rtf, document);
    reader.read();
}
