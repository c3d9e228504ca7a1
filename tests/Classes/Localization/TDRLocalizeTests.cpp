/*
 * Looks keys up through Qt's installed translators and expects the key itself when none has an
 * entry, whichever table or comment is passed. Two small translators, with one entry each, then
 * show which context is asked: the one prefixed with TandKit, not the bare table name.
 */
#include "Classes/Localization/TDRLocalize.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace tdr;

TEST(TDRLocalize, MissingTranslationGivesTheKey)
{
    EXPECT_EQ(TDRLocalize::localizedStringsTable, QStringLiteral("Localizable"));
    EXPECT_EQ(TDRLocalize::string(QStringLiteral("Move Notes")), QStringLiteral("Move Notes"));
    EXPECT_EQ(TDRLocalize::string(QStringLiteral("Move Note"), QStringLiteral("Other"), QStringLiteral("undo")),
              QStringLiteral("Move Note"));
}

namespace {
// Answers one text for one context, like a loaded translation file would.
class OneEntryTranslator : public QTranslator {
public:
    OneEntryTranslator(const char* context, const char* source, QString translation)
        : m_context(context), m_source(source), m_translation(std::move(translation)) {}
    // A QTranslator with no file loaded reports itself empty, which would be wrong for this one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, m_context) == 0 && qstrcmp(sourceText, m_source) == 0)
            return m_translation;
        // A null string tells Qt that there is no entry here, so it goes on to the next
        // translator.
        return {};
    }
private:
    const char* m_context;
    const char* m_source;
    QString m_translation;
};
} // namespace

TEST(TDRLocalize, ReadsTheFrameworkTableNotTheApplications)
{
    OneEntryTranslator framework("TandKit/Localizable", "Untitled", QStringLiteral("Sans titre"));
    OneEntryTranslator application("Localizable", "Cut", QStringLiteral("Couper"));
    QCoreApplication::installTranslator(&framework);
    QCoreApplication::installTranslator(&application);
    EXPECT_EQ(TDRLocalize::string(QStringLiteral("Untitled")), QStringLiteral("Sans titre"));
    EXPECT_EQ(TDRLocalize::string(QStringLiteral("Cut")), QStringLiteral("Cut"));
    // Translators are installed for the whole application, so they are taken out again before
    // other tests run.
    QCoreApplication::removeTranslator(&application);
    QCoreApplication::removeTranslator(&framework);
}
