#include "Extensions/HTMLNestingDepth.h"

#include <QHash>
#include <QString>

#include <vector>

namespace tdr {

namespace {

bool isSpace(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

// The elements open at one point, innermost last, with how many of each name are open, so an end
// tag without an open element costs nothing however deep the stack is.
class OpenElements {
public:
    qsizetype depth() const { return qsizetype(m_names.size()); }
    const QString* innermost() const { return m_names.empty() ? nullptr : &m_names.back(); }

    void open(const QString& name)
    {
        m_names.push_back(name);
        ++m_counts[name];
    }

    void closeInnermost()
    {
        const auto found = m_counts.find(m_names.back());
        if (--found.value() == 0)
            m_counts.erase(found);
        m_names.pop_back();
    }

    // Closes the innermost element of the name and everything inside it; nothing when none is open.
    void close(const QString& name)
    {
        if (!m_counts.contains(name))
            return;
        while (!m_names.empty()) {
            const bool last = m_names.back() == name;
            closeInnermost();
            if (last)
                return;
        }
    }

private:
    std::vector<QString> m_names;
    QHash<QString, int> m_counts;
};

// A tag's name as the reader reads a word: quoted, or up to a space, "<", "=", ">" or "/>".
QString tagName(QStringView html, qsizetype& at)
{
    const qsizetype start = at;
    if (at < html.size() && (html[at] == u'"' || html[at] == u'\'')) {
        const QChar quote = html[at];
        const qsizetype end = html.indexOf(quote, at + 1);
        at = end < 0 ? html.size() : end + 1;
        return html.mid(start + 1, (end < 0 ? html.size() : end) - start - 1).toString().toLower();
    }
    while (at < html.size()) {
        const QChar c = html[at];
        if (isSpace(c) || c == u'<' || c == u'=' || c == u'>'
            || (c == u'/' && at + 1 < html.size() && html[at + 1] == u'>'))
            break;
        ++at;
    }
    return html.mid(start, at - start).toString().toLower();
}

// Past the ">" that ends a tag begun before `at` (the end of the text when none does); whether the
// tag ends "/>" with no quote in it.
bool skipTag(QStringView html, qsizetype& at)
{
    const qsizetype end = html.indexOf(u'>', at);
    const qsizetype stop = end < 0 ? html.size() : end;
    bool quoted = false;
    qsizetype lastVisible = -1;
    for (qsizetype index = at; index < stop; ++index) {
        const QChar c = html[index];
        quoted = quoted || c == u'"' || c == u'\'';
        if (!isSpace(c))
            lastVisible = index;
    }
    at = end < 0 ? html.size() : end + 1;
    return end >= 0 && !quoted && lastVisible >= 0 && html[lastVisible] == u'/';
}

bool holdsNothing(const QString& name)
{
    return name == u"br" || name == u"hr" || name == u"img" || name == u"meta";
}

bool closesItsOwnKind(const QString& name)
{
    return name == u"p" || name == u"li";
}

} // namespace

bool htmlNestsDeeperThan(QStringView html, int maximumDepth)
{
    return htmlCensus(html, maximumDepth).nestsTooDeep;
}

HTMLCensus htmlCensus(QStringView html, int maximumDepth)
{
    HTMLCensus census;
    OpenElements open;
    qsizetype at = html.indexOf(u'<');
    while (at >= 0 && at < html.size()) {
        ++at;
        while (at < html.size() && isSpace(html[at]))
            ++at;
        if (at >= html.size())
            break;
        if (html[at] == u'!') {
            // A comment runs to "-->", any other declaration to ">".
            if (html.mid(at).startsWith(u"!--")) {
                const qsizetype end = html.indexOf(u"-->", at + 3);
                at = end < 0 ? html.size() : end + 3;
            } else {
                skipTag(html, at);
            }
        } else if (html[at] == u'/') {
            ++at;
            const QString name = tagName(html, at).trimmed();
            skipTag(html, at);
            if (!name.isEmpty())
                open.close(name);
        } else {
            const QString name = tagName(html, at);
            const bool selfClosed = skipTag(html, at);
            if (!name.isEmpty()) {
                ++census.elements;
                if (name == u"img")
                    ++census.pictures;
            }
            if (!name.isEmpty() && !selfClosed && !holdsNothing(name)) {
                if (closesItsOwnKind(name) && open.innermost() && *open.innermost() == name)
                    open.closeInnermost();
                open.open(name);
                if (open.depth() > maximumDepth) {
                    census.nestsTooDeep = true;
                    return census;
                }
            }
        }
        at = html.indexOf(u'<', at);
    }
    return census;
}

} // namespace tdr
