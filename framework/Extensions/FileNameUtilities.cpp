#include "Extensions/FileNameUtilities.h"

#include "Platform/TDRLocalize.h"

#include <QStringView>

namespace tdr {

namespace {
QString untitledName()
{
    return TDRLocalize::string(QStringLiteral("Untitled"), TDRLocalize::localizedStringsTable,
                               QStringLiteral("Untitled file name"));
}

bool isDotName(QStringView name)
{
    return name == u"." || name == u"..";
}

void removeAll(QString& text, QStringView characters)
{
    text.removeIf([characters](QChar c) { return characters.contains(c); });
}

// Splits a path into the part up to and including the last "/" before its last component, and that
// component. Trailing slashes belong to neither: "notes/drafts/" has the last component "drafts".
struct PathParts {
    QStringView directory;
    QStringView lastComponent;
};

PathParts splitPath(QStringView path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == QLatin1Char('/'))
        --end;
    if (end == 0) // nothing but slashes: a directory with an empty last component
        return {path, QStringView()};
    const qsizetype slash = path.first(end).lastIndexOf(QLatin1Char('/'));
    return {path.first(slash + 1), path.sliced(slash + 1, end - slash - 1)};
}

// The extension is the text after the last dot, unless that dot is one of the leading dots of the
// name (".hidden", "..notes") or nothing follows it ("name.").
struct NameParts {
    QString base;
    QString extension;
};

NameParts splitExtension(QStringView name)
{
    qsizetype firstNonDot = 0;
    while (firstNonDot < name.size() && name[firstNonDot] == QLatin1Char('.'))
        ++firstNonDot;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < firstNonDot || dot == name.size() - 1)
        return {name.toString(), QString()};
    return {name.first(dot).toString(), name.sliced(dot + 1).toString()};
}

QString cleanedName(QStringView lastComponent, FilenameCompatibility options)
{
    auto [base, extension] = splitExtension(lastComponent);
    if (options.testFlag(FilenameCompatibilityOption::unhidden) && base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    const bool extensive = options.testFlag(FilenameCompatibilityOption::extensive);
    if (extensive) {
        qsizetype end = base.size();
        while (end > 0 && (base[end - 1] == QLatin1Char(' ') || base[end - 1] == QLatin1Char('.')))
            --end;
        base.truncate(end);
    }
    removeAll(base, extensive ? QStringView(u"/\\<>:\"|?*\0", 10) : QStringView(u":/\0", 3));
    if (options.testFlag(FilenameCompatibilityOption::dropbox)) {
        // Beyond the Basic Multilingual Plane means a surrogate pair in UTF-16.
        QString kept;
        kept.reserve(base.size());
        for (qsizetype i = 0; i < base.size(); ++i) {
            if (base[i].isHighSurrogate() && i + 1 < base.size() && base[i + 1].isLowSurrogate())
                ++i;
            else
                kept.append(base[i]);
        }
        base = kept;
    }
    if (base.isEmpty())
        base = untitledName();
    extension.remove(QChar(0)); // no file system takes a NUL, and it would cut the name short
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}
} // namespace

QString pathExtension(const QString& path)
{
    return splitExtension(splitPath(path).lastComponent).extension;
}

QString deletingPathExtension(const QString& path)
{
    const QString extension = pathExtension(path);
    if (extension.isEmpty())
        return path;
    // The last component ends the path, but for trailing slashes, which stay.
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == QLatin1Char('/'))
        --end;
    return path.first(end - extension.size() - 1) + path.sliced(end);
}

QString removingInvalidFilenameCharacters(const QString& text, FilenameCompatibility options)
{
    if (options == FilenameCompatibility()) {
        QString name = text;
        removeAll(name, QStringView(u":/\0", 3));
        return isDotName(name) ? untitledName() : name;
    }
    const PathParts parts = splitPath(text);
    QString name = cleanedName(parts.lastComponent, options);
    if (isDotName(name))
        name = untitledName();
    if (!text.contains(QLatin1Char('/')))
        return name;
    return parts.directory.toString() + name;
}

} // namespace tdr
