#pragma once
// Watching what the note editor's commands do outside the editor: beeps, URLs handed to the
// desktop, and speech.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Platform/Agnostic.h"
#include "Platform/SpeechSynthesizer.h"
#include "Extensions/qt/LinkOpening.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace tdrtest {

// Counts beeps and collects the URLs the desktop would open, while it lives.
class DesktopWatch {
public:
    DesktopWatch()
    {
        tdr::Agnostic::setRefuseToComplyHook([this] { ++beeps; });
        tdr::LinkOpening::setOpener([this](const QUrl& url) {
            opened.append(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }
    ~DesktopWatch()
    {
        tdr::Agnostic::setRefuseToComplyHook(nullptr);
        tdr::LinkOpening::setOpener(nullptr);
    }
    DesktopWatch(const DesktopWatch&) = delete;
    DesktopWatch& operator=(const DesktopWatch&) = delete;

    int beeps = 0;
    QStringList opened;
};

// A speech engine that only takes notes.
class RecordingSynthesizer : public tdr::SpeechSynthesizer {
public:
    explicit RecordingSynthesizer(bool available, QStringList* spoken) : m_available(available), m_spoken(spoken) {}
    bool isAvailable() const override { return m_available; }
    bool isSpeaking() const override { return false; }
    void startSpeaking(const QString& text) override { m_spoken->append(text); }
    void stopSpeaking() override { m_spoken->append(QStringLiteral("<stop>")); }

private:
    bool m_available;
    QStringList* m_spoken;
};

// Installs a recording synthesizer while it lives; the default one comes back afterwards.
class ScopedSynthesizer {
public:
    explicit ScopedSynthesizer(bool available)
    {
        tdr::SpeechSynthesizer::setShared(std::make_unique<RecordingSynthesizer>(available, &spoken));
    }
    ~ScopedSynthesizer() { tdr::SpeechSynthesizer::setShared(nullptr); }
    ScopedSynthesizer(const ScopedSynthesizer&) = delete;
    ScopedSynthesizer& operator=(const ScopedSynthesizer&) = delete;

    QStringList spoken;
};

// Plain text in the editor with `selection` selected.
inline void setTextAndSelection(tdr::TDRNoteEditor& editor, const QString& text, tdr::NSRange selection)
{
    editor.setPlainText(text);
    tdr::setNoteEditorSelectedRange(editor, selection);
}

} // namespace tdrtest
