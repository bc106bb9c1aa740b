#include "engine/operations/ShellCommand.h"

#include "contract/Error.h"

#include <vector>

namespace zaltor {

namespace {

// Where a placeholder stands, as the shell reads it there.
enum class Quoting { None, Single, Double, HereDocument, LiteralHereDocument };

// What the next word of a command is, as far as reserved words go: they decide whether a ")"
// ends a case pattern or the subshell or command substitution around it.
enum class Next { Command, Argument, CaseWord, CaseIn, Pattern };

// One level of nesting: the top level, a "(" subshell, a "$(" command substitution, "$(("
// arithmetic, a "${" expansion or the body of a here-document. Arithmetic, an expansion inside
// "..." or a here-document, and a here-document's body read like "..." throughout: a '"' there
// changes nothing.
struct Frame
{
    enum Kind { Top, Subshell, Substitution, Arithmetic, Expansion, HereDocument };
    Kind kind;
    Quoting quoting;
    // Double quotes neither open nor close here.
    bool fixedQuoting = false;
    // Open parentheses inside arithmetic.
    int parentheses = 0;
    // Command levels: what the next word is, and the case statements still open.
    Next next = Next::Command;
    int cases = 0;
    // A here-document: the line that ends it, and where the body line being written starts.
    QString delimiter{};
    bool stripTabs = false;
    qsizetype lineOutput = -1;
};

struct HereDocument
{
    QString delimiter;
    bool literal;
    bool stripTabs;
};

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool endsWord(QChar c)
{
    return c.isSpace() || c == u';' || c == u'&' || c == u'|' || c == u'(' || c == u')' || c == u'<' ||
           c == u'>';
}

// Reserved words after which a command starts.
bool startsCommand(QStringView word)
{
    for (const char16_t *reserved : {u"if", u"then", u"else", u"elif", u"while", u"until", u"do", u"!", u"{"})
        if (word == reserved)
            return true;
    return false;
}

QString backslashed(QStringView value, QStringView special)
{
    QString result;
    result.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (special.contains(c))
            result += u'\\';
        result += c;
    }
    return result;
}

// The command a backquoted text stands for: the shell takes one level of "\\", "\$", "\`" and
// line continuations off, and of '\"' where the backquotes read like "..." (dash does so in a
// here-document, arithmetic and "${...}" too, which /bin/sh follows).
QString unescapedBackquote(QStringView raw, bool quoted)
{
    QString result;
    result.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw[++i];
            if (next == u'\n')
                continue;
            if (next != u'\\' && next != u'$' && next != u'`' && !(quoted && next == u'"'))
                result += u'\\';
            result += next;
            continue;
        }
        result += raw[i];
    }
    return result;
}

// A value in the word of "${name:-word}" inside "..." also escapes the "}" that would end it.
QString escaped(const QString &value, Quoting quoting, bool inBraces)
{
    switch (quoting) {
    case Quoting::None:
        return u'\'' + QString(value).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    case Quoting::Single:
        return QString(value).replace(u'\'', QStringLiteral("'\\''"));
    case Quoting::Double:
        return backslashed(value, inBraces ? QStringView(u"\\$`\"}") : QStringView(u"\\$`\""));
    case Quoting::HereDocument:
        return backslashed(value, u"\\$`");
    case Quoting::LiteralHereDocument:
        break;
    }
    return value;
}

class Filler
{
public:
    Filler(const QString &command, const ShellPlaceholderValue &valueOf)
        : m_text(QString(command).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        , m_valueOf(valueOf)
    {
        m_out.reserve(m_text.size() + 64);
    }

    QString run()
    {
        while (m_at < m_text.size())
            step();
        if (frame().kind == Frame::HereDocument)
            refuseDelimiterLine();
        return m_out;
    }

private:
    QChar at(qsizetype position) const { return position < m_text.size() ? m_text[position] : QChar(); }
    Frame &frame() { return m_frames.back(); }
    bool commandLevel()
    {
        return frame().kind == Frame::Top || frame().kind == Frame::Subshell ||
               frame().kind == Frame::Substitution;
    }

    // The placeholder that starts at position, its length and value; nothing for a "%" that
    // starts none.
    std::optional<std::pair<qsizetype, QString>> placeholderAt(qsizetype position) const
    {
        if (at(position) != u'%')
            return std::nullopt;
        qsizetype end = position + 1;
        while (end < m_text.size() && isLetter(m_text[end]))
            ++end;
        if (end == position + 1 || at(end) != u'%')
            return std::nullopt;
        const qsizetype length = end + 1 - position;
        std::optional<QString> value = m_valueOf(m_text.mid(position, length));
        if (!value)
            return std::nullopt;
        for (const QChar c : std::as_const(*value))
            if (c == u'\n' || c == u'\r' || c == QChar(0))
                throw Error(
                    Error::EngineError,
                    QStringLiteral("The value of %1 holds a line break").arg(m_text.mid(position, length)));
        return std::make_pair(length, *value);
    }

    // Places a placeholder's value when one starts here.
    bool takePlaceholder()
    {
        const auto placeholder = placeholderAt(m_at);
        if (!placeholder)
            return false;
        const bool inBraces = frame().kind == Frame::Expansion && frame().fixedQuoting;
        m_out += escaped(placeholder->second, frame().quoting, inBraces);
        m_at += placeholder->first;
        return true;
    }

    void copy(qsizetype count = 1)
    {
        m_out += QStringView(m_text).mid(m_at, count);
        m_at += count;
    }

    void step()
    {
        if (frame().kind == Frame::HereDocument && endsHereDocument())
            return;
        switch (frame().quoting) {
        case Quoting::Single:
            return stepSingle();
        case Quoting::Double:
        case Quoting::HereDocument:
            return stepDouble();
        case Quoting::LiteralHereDocument:
            if (takePlaceholder())
                return;
            return copy();
        case Quoting::None:
            return stepUnquoted();
        }
    }

    void stepSingle()
    {
        const QChar c = m_text[m_at];
        if (c == u'%' && takePlaceholder())
            return;
        if (c == u'\'')
            frame().quoting = Quoting::None;
        copy();
    }

    // Inside "...", and in a here-document's body, where a '"' is text.
    void stepDouble()
    {
        const QChar c = m_text[m_at];
        if (c == u'%' && takePlaceholder())
            return;
        switch (c.unicode()) {
        case u'\\': {
            const QChar next = at(m_at + 1);
            if (next == u'\\' || next == u'$' || next == u'`' || next == u'"' || next == u'\n')
                return copy(2);
            // "\%" is a literal backslash here; written "\\" it stays one, and can't pair with
            // the backslash that escapes the value's first character.
            if (placeholderAt(m_at + 1)) {
                m_out += QStringLiteral("\\\\");
                ++m_at;
                return;
            }
            return copy();
        }
        case u'"':
            if (!frame().fixedQuoting)
                frame().quoting = Quoting::None;
            return copy();
        case u'`':
            return backquote(true);
        case u'$':
            return dollar();
        case u'}':
            if (frame().kind == Frame::Expansion && frame().fixedQuoting)
                m_frames.pop_back();
            return copy();
        case u'(':
            if (frame().kind == Frame::Arithmetic)
                ++frame().parentheses;
            return copy();
        case u')':
            if (frame().kind == Frame::Arithmetic) {
                if (frame().parentheses > 0) {
                    --frame().parentheses;
                } else if (at(m_at + 1) == u')') {
                    m_frames.pop_back();
                    return copy(2);
                }
            }
            return copy();
        default:
            return copy();
        }
    }

    // A backquoted command: the shell takes one level of escapes off its text, up to the first
    // backquote not escaped, and reads the rest as a command of its own. So it is filled as one,
    // then escaped again for this level, and the shell's pass gives back exactly the filled text.
    void backquote(bool quoted)
    {
        copy();
        qsizetype end = m_at;
        while (end < m_text.size() && m_text[end] != u'`')
            end += m_text[end] == u'\\' ? 2 : 1;
        end = std::min(end, m_text.size());
        const QStringView raw = QStringView(m_text).mid(m_at, end - m_at);
        const QString command = unescapedBackquote(raw, quoted);
        const QString filled = Filler(command, m_valueOf).run();
        // A '"' is never escaped again: that reads the same in shells that take '\"' off and those
        // that don't.
        if (filled == command)
            m_out += raw;
        else
            m_out += backslashed(filled, u"\\$`");
        m_at = end;
        if (m_at < m_text.size())
            copy();
    }

    // "$(", "$((" and "${" open a level; any other "$" is text.
    void dollar()
    {
        if (at(m_at + 1) == u'(' && at(m_at + 2) == u'(') {
            m_frames.push_back({Frame::Arithmetic, Quoting::Double, true});
            return copy(3);
        }
        if (at(m_at + 1) == u'(') {
            m_frames.push_back({Frame::Substitution, Quoting::None});
            return copy(2);
        }
        if (at(m_at + 1) == u'{') {
            const bool quoted = frame().quoting != Quoting::None;
            m_frames.push_back({Frame::Expansion, quoted ? Quoting::Double : Quoting::None, quoted});
            return copy(2);
        }
        copy();
    }

    void stepUnquoted()
    {
        const QChar c = m_text[m_at];
        if (commandLevel() && !endsWord(c) && (m_at == 0 || endsWord(m_text[m_at - 1]))) {
            if (c == u'#') {
                // A comment runs to the end of its line; its quotes mean nothing.
                const qsizetype end = m_text.indexOf(u'\n', m_at);
                return copy((end < 0 ? m_text.size() : end) - m_at);
            }
            word();
        }
        if (c == u'%' && takePlaceholder())
            return;
        switch (c.unicode()) {
        case u'\\':
            // "\%PLACEHOLDER%" escapes the value's first character, which quoting the value does.
            if (placeholderAt(m_at + 1)) {
                ++m_at;
                return;
            }
            return copy(2);
        case u'\'':
            frame().quoting = Quoting::Single;
            return copy();
        case u'"':
            frame().quoting = Quoting::Double;
            return copy();
        case u'`':
            return backquote(false);
        case u'$':
            return dollar();
        case u'}':
            if (frame().kind == Frame::Expansion)
                m_frames.pop_back();
            return copy();
        default:
            if (commandLevel())
                return stepOperator();
            return copy();
        }
    }

    // The reserved words that decide what a ")" ends: "case WORD in" starts the patterns, each
    // ended by ")", ";;" starts the next one, and "esac" ends the statement.
    void word()
    {
        qsizetype end = m_at;
        while (end < m_text.size() && !endsWord(m_text[end]))
            ++end;
        const QStringView word = QStringView(m_text).mid(m_at, end - m_at);
        Frame &level = frame();
        switch (level.next) {
        case Next::Command:
            if (word == u"case") {
                ++level.cases;
                level.next = Next::CaseWord;
            } else if (word == u"esac" && level.cases > 0) {
                --level.cases;
                level.next = Next::Argument;
            } else if (!startsCommand(word)) {
                level.next = Next::Argument;
            }
            break;
        case Next::CaseWord:
            level.next = Next::CaseIn;
            break;
        case Next::CaseIn:
            if (word == u"in")
                level.next = Next::Pattern;
            break;
        case Next::Pattern:
            if (word == u"esac") {
                --level.cases;
                level.next = Next::Argument;
            }
            break;
        case Next::Argument:
            break;
        }
    }

    // Operators of a command level.
    void stepOperator()
    {
        Frame &level = frame();
        switch (m_text[m_at].unicode()) {
        case u';':
            if (level.cases > 0 && (at(m_at + 1) == u';' || at(m_at + 1) == u'&')) {
                level.next = Next::Pattern;
                return copy(2);
            }
            level.next = Next::Command;
            return copy();
        case u'&':
        case u'|':
            if (level.next != Next::Pattern)
                level.next = Next::Command;
            return copy();
        case u'(':
            // The optional "(" before a pattern.
            if (level.next == Next::Pattern)
                return copy();
            m_frames.push_back({Frame::Subshell, Quoting::None});
            return copy();
        case u')':
            if (level.next == Next::Pattern && level.cases > 0) {
                level.next = Next::Command;
            } else if (level.kind != Frame::Top) {
                const bool subshell = level.kind == Frame::Subshell;
                m_frames.pop_back();
                // After "name()" a function's body follows.
                if (subshell)
                    frame().next = Next::Command;
            }
            return copy();
        case u'<':
            if (at(m_at + 1) == u'<' && at(m_at + 2) != u'<')
                return hereDocumentOperator();
            return copy();
        case u'\n':
            if (level.next == Next::Argument)
                level.next = Next::Command;
            copy();
            return hereDocumentBodies();
        default:
            return copy();
        }
    }

    // "<<" or "<<-" and the delimiter word; the body starts on the next line.
    void hereDocumentOperator()
    {
        copy(2);
        HereDocument document{QString(), false, false};
        if (at(m_at) == u'-') {
            document.stripTabs = true;
            copy();
        }
        while (at(m_at) == u' ' || at(m_at) == u'\t')
            copy();
        QChar quote;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (quote.isNull()) {
                if (endsWord(c))
                    break;
                if (c == u'\'' || c == u'"') {
                    quote = c;
                    document.literal = true;
                } else if (c == u'\\') {
                    document.literal = true;
                    copy();
                    if (m_at < m_text.size())
                        document.delimiter += m_text[m_at];
                } else {
                    document.delimiter += c;
                }
            } else if (c == quote) {
                quote = QChar();
            } else {
                document.delimiter += c;
            }
            copy();
        }
        m_hereDocuments.push_back(document);
    }

    // The bodies of the here-documents started on the line just ended, first one first.
    void hereDocumentBodies()
    {
        for (auto it = m_hereDocuments.rbegin(); it != m_hereDocuments.rend(); ++it) {
            Frame body{Frame::HereDocument,
                       it->literal ? Quoting::LiteralHereDocument : Quoting::HereDocument, true};
            body.delimiter = it->delimiter;
            body.stripTabs = it->stripTabs;
            m_frames.push_back(std::move(body));
        }
        m_hereDocuments.clear();
    }

    bool isDelimiter(QStringView line)
    {
        if (frame().stripTabs)
            while (line.startsWith(u'\t'))
                line = line.mid(1);
        return line == frame().delimiter;
    }

    // A value that makes its body line the delimiter would end the here-document there, and no
    // escaping changes the line the shell compares.
    void refuseDelimiterLine()
    {
        const qsizetype start = frame().lineOutput;
        if (start < 0)
            return;
        QStringView line = QStringView(m_out).mid(start);
        if (line.endsWith(u'\n'))
            line.chop(1);
        if (!line.contains(u'\n') && isDelimiter(line))
            throw Error(Error::EngineError,
                        QStringLiteral("A value would end the here-document at the line \"%1\"").arg(line));
    }

    // At the start of a body line: a line that is the delimiter is copied and ends the
    // here-document. A line continued with "\" is no start of a line in a body that expands.
    bool endsHereDocument()
    {
        if (m_at == 0 || m_text[m_at - 1] != u'\n')
            return false;
        if (frame().quoting == Quoting::HereDocument) {
            qsizetype backslashes = 0;
            while (m_at - 2 - backslashes >= 0 && m_text[m_at - 2 - backslashes] == u'\\')
                ++backslashes;
            if (backslashes % 2 == 1)
                return false;
        }
        refuseDelimiterLine();
        qsizetype end = m_text.indexOf(u'\n', m_at);
        if (end < 0)
            end = m_text.size();
        if (!isDelimiter(QStringView(m_text).mid(m_at, end - m_at))) {
            frame().lineOutput = m_out.size();
            return false;
        }
        copy(end - m_at);
        if (m_at < m_text.size())
            copy();
        m_frames.pop_back();
        return true;
    }

    const QString m_text;
    const ShellPlaceholderValue &m_valueOf;
    QString m_out;
    qsizetype m_at = 0;
    std::vector<Frame> m_frames{{Frame::Top, Quoting::None}};
    std::vector<HereDocument> m_hereDocuments;
};

} // namespace

QString fillShellPlaceholders(const QString &command, const ShellPlaceholderValue &valueOf)
{
    return Filler(command, valueOf).run();
}

} // namespace zaltor
