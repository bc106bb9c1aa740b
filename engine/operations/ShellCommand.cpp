#include "engine/operations/ShellCommand.h"

#include "contract/Error.h"

#include <vector>

namespace zaltor {

namespace {

// Where a placeholder stands, as the shell reads it there.
enum class Quoting { None, Single, Double, HereDocument, LiteralHereDocument };

// One level of nesting: the top level, a "$(" or "(" group, "$((" arithmetic, a "${" expansion or
// a backquoted command. Arithmetic, and an expansion inside "...", read like "..." throughout: a
// '"' there changes nothing. Inside backquotes the shell takes one level of "\\", "\`" and "\$" off
// before it parses the command, so every backquote level adds one round of escaping.
struct Frame
{
    enum Kind { Top, Group, Arithmetic, Expansion, Backquote };
    Kind kind;
    Quoting quoting;
    int backquotes;
    // Double quotes neither open nor close here.
    bool fixedQuoting = false;
    // Open parentheses inside arithmetic.
    int parentheses = 0;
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

QString backslashed(const QString &value, QStringView special)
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

// A value in the word of "${name:-word}" inside "..." also escapes the "}" that would end it.
QString escaped(const QString &value, Quoting quoting, int backquotes, bool inBraces)
{
    QString result;
    switch (quoting) {
    case Quoting::None:
        result = u'\'' + QString(value).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
        break;
    case Quoting::Single:
        result = QString(value).replace(u'\'', QStringLiteral("'\\''"));
        break;
    case Quoting::Double:
        result = backslashed(value, inBraces ? QStringView(u"\\$`\"}") : QStringView(u"\\$`\""));
        break;
    case Quoting::HereDocument:
        result = backslashed(value, u"\\$`");
        break;
    case Quoting::LiteralHereDocument:
        result = value;
        break;
    }
    for (int level = 0; level < backquotes; ++level)
        result = backslashed(result, u"\\`$");
    return result;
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
        return m_out;
    }

private:
    QChar at(qsizetype position) const { return position < m_text.size() ? m_text[position] : QChar(); }
    Frame &frame() { return m_frames.back(); }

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
    bool takePlaceholder(Quoting quoting)
    {
        const auto placeholder = placeholderAt(m_at);
        if (!placeholder)
            return false;
        const bool inBraces = frame().kind == Frame::Expansion && frame().fixedQuoting;
        m_out += escaped(placeholder->second, quoting, frame().backquotes, inBraces);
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
        switch (frame().quoting) {
        case Quoting::Single:
            return stepSingle();
        case Quoting::Double:
            return stepDouble();
        default:
            return stepUnquoted();
        }
    }

    bool closesBackquote()
    {
        for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
            if (it->kind == Frame::Backquote) {
                m_frames.erase(std::next(it).base(), m_frames.end());
                return true;
            }
        return false;
    }

    void stepSingle()
    {
        const QChar c = m_text[m_at];
        if (c == u'%' && takePlaceholder(Quoting::Single))
            return;
        if (c == u'\'')
            frame().quoting = Quoting::None;
        else if (c == u'\\' && at(m_at + 1) == u'`' && frame().backquotes > 0)
            return copy(2); // an escaped backquote inside backquotes stays text
        else if (c == u'`')
            closesBackquote(); // inside backquotes the first plain backquote ends them, quotes or not
        copy();
    }

    void stepDouble()
    {
        const QChar c = m_text[m_at];
        if (c == u'%' && takePlaceholder(Quoting::Double))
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
            return backquote();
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

    void backquote()
    {
        if (!closesBackquote())
            m_frames.push_back({Frame::Backquote, Quoting::None, frame().backquotes + 1});
        copy();
    }

    // "$(", "$((" and "${" open a level; any other "$" is text.
    void dollar()
    {
        const int backquotes = frame().backquotes;
        if (at(m_at + 1) == u'(' && at(m_at + 2) == u'(') {
            m_frames.push_back({Frame::Arithmetic, Quoting::Double, backquotes, true});
            return copy(3);
        }
        if (at(m_at + 1) == u'(') {
            m_frames.push_back({Frame::Group, Quoting::None, backquotes});
            return copy(2);
        }
        if (at(m_at + 1) == u'{') {
            const bool quoted = frame().quoting == Quoting::Double;
            m_frames.push_back(
                {Frame::Expansion, quoted ? Quoting::Double : Quoting::None, backquotes, quoted});
            return copy(2);
        }
        copy();
    }

    void stepUnquoted()
    {
        const QChar c = m_text[m_at];
        if (c == u'%' && takePlaceholder(Quoting::None))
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
            return backquote();
        case u'$':
            return dollar();
        case u'(':
            m_frames.push_back({Frame::Group, Quoting::None, frame().backquotes});
            return copy();
        case u')':
            if (frame().kind == Frame::Group)
                m_frames.pop_back();
            return copy();
        case u'}':
            if (frame().kind == Frame::Expansion)
                m_frames.pop_back();
            return copy();
        case u'#':
            if (m_at == 0 || endsWord(m_text[m_at - 1])) {
                // A comment runs to the end of its line; its quotes mean nothing.
                const qsizetype end = m_text.indexOf(u'\n', m_at);
                return copy((end < 0 ? m_text.size() : end) - m_at);
            }
            return copy();
        case u'<':
            if (at(m_at + 1) == u'<' && at(m_at + 2) != u'<')
                return hereDocumentOperator();
            return copy();
        case u'\n':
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

    void hereDocumentBodies()
    {
        for (const HereDocument &document : m_hereDocuments) {
            const Quoting quoting = document.literal ? Quoting::LiteralHereDocument : Quoting::HereDocument;
            while (m_at < m_text.size()) {
                qsizetype end = m_text.indexOf(u'\n', m_at);
                if (end < 0)
                    end = m_text.size();
                QStringView line = QStringView(m_text).mid(m_at, end - m_at);
                if (document.stripTabs)
                    while (line.startsWith(u'\t'))
                        line = line.mid(1);
                if (line == document.delimiter) {
                    copy(end - m_at);
                    if (m_at < m_text.size())
                        copy();
                    break;
                }
                while (m_at < end)
                    stepHereDocument(quoting, end);
                if (m_at < m_text.size())
                    copy();
            }
        }
        m_hereDocuments.clear();
    }

    void stepHereDocument(Quoting quoting, qsizetype lineEnd)
    {
        const QChar c = m_text[m_at];
        if (c == u'%' && takePlaceholder(quoting))
            return;
        if (c == u'\\' && quoting == Quoting::HereDocument && m_at + 1 < lineEnd) {
            const QChar next = m_text[m_at + 1];
            if (next == u'\\' || next == u'$' || next == u'`')
                return copy(2);
            if (placeholderAt(m_at + 1)) {
                m_out += QStringLiteral("\\\\");
                ++m_at;
                return;
            }
        }
        copy();
    }

    const QString m_text;
    const ShellPlaceholderValue &m_valueOf;
    QString m_out;
    qsizetype m_at = 0;
    std::vector<Frame> m_frames{{Frame::Top, Quoting::None, 0}};
    std::vector<HereDocument> m_hereDocuments;
};

} // namespace

QString fillShellPlaceholders(const QString &command, const ShellPlaceholderValue &valueOf)
{
    return Filler(command, valueOf).run();
}

} // namespace zaltor
