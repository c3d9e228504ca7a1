/*
 * Builds the about panel on demand and fills it. window() first runs loadWindow, which makes the
 * panel and its child widgets, then windowDidLoad, which places the panel and sets its texts; the
 * second step uses the pointers set by the first, so the order matters. The controller owns the
 * panel and the panel owns its children, which are held here as QPointers. A delegate has to be
 * set before the first window() or showWindow() call, because the credits are composed only then.
 */
#include "Panels/DFWAboutPanelController.h"

#include "Extensions/RTF/RTFReader.h"
#include "Panels/DFWAboutView.h"
#include "Panels/DFWDismissingAboutPanel.h"
#include "Platform/AttributedStringConversion.h"
#include "Support/AppLocalize.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace tdr {

namespace {

// Where the panel's pieces lie on the picture (AboutBox.svg): the credits inside its pale frame.
constexpr QRect versionFrame(146, 106, 350, 20);
constexpr QRect creditsFrame(34, 148, 452, 144);
constexpr QRect copyrightFrame(24, 308, 472, 20);

// The label belongs to the panel passed in. Only the text colour of its palette is replaced, the
// rest stays as inherited.
QLabel* makeField(QWidget& panel, const QString& name, const QRect& frame, const QColor& color)
{
    auto* field = new QLabel(&panel);
    field->setObjectName(name);
    field->setGeometry(frame);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, color);
    field->setPalette(palette);
    return field;
}

// Links look like links, as a text view shows them: in the palette's link colour, underlined.
void showLinksAsLinks(QTextBrowser& view)
{
    QTextCharFormat look;
    look.setForeground(view.palette().color(QPalette::Link));
    look.setFontUnderline(true);
    QTextDocument& document = *view.document();
    // Found first, changed after: a change of format may split or join the fragments walked.
    std::vector<std::pair<int, int>> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isAnchor())
                links.emplace_back(fragment.fragment().position(), fragment.fragment().length());
    for (const auto& [position, length] : links) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        // KeepAnchor leaves the selection's start at the link's first character, so the range
        // covers just the link. Merging sets only colour and underline and keeps the link target
        // and font. Formatting moves no text, so the positions still waiting in the list stay
        // right.
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(look);
    }
}

} // namespace

DFWAboutPanelController::DFWAboutPanelController(BundleInfo bundle) : m_bundle(std::move(bundle)) {}

DFWAboutPanelController::~DFWAboutPanelController() = default;

QTextBrowser* DFWAboutPanelController::textView() const { return m_textView; }

QLabel* DFWAboutPanelController::versionField() const { return m_versionField; }

QLabel* DFWAboutPanelController::copyrightField() const { return m_copyrightField; }

// Later calls return the same panel, with its texts as first filled. Closing the panel merely
// hides it, so it can be shown again.
DFWDismissingAboutPanel* DFWAboutPanelController::window()
{
    if (!m_window) {
        loadWindow();
        windowDidLoad();
    }
    return m_window.get();
}

void DFWAboutPanelController::showWindow()
{
    DFWDismissingAboutPanel* panel = window();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

// A short version of 0.1.0 with build 42 gives "Version 0.1.0 (42)"; without a build it gives
// "Version 0.1.0".
QString DFWAboutPanelController::versionText(const BundleInfo& bundle)
{
    QString text = appLocalized("Version %1").arg(bundle.shortVersionString);
    if (bundle.version)
        text += QStringLiteral(" (%1)").arg(*bundle.version);
    return text;
}

std::optional<AttributedString> DFWAboutPanelController::bundledCredits()
{
    QFile file(QStringLiteral(":/tandrel/Credits.rtf"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RTFReader::read(file.readAll());
}

void DFWAboutPanelController::loadWindow()
{
    const QSize size = DFWAboutView::aboutBoxSize();
    m_window = std::make_unique<DFWDismissingAboutPanel>(QRect(QPoint(0, 0), size));
    DFWDismissingAboutPanel& panel = *m_window;
    // Panel and background both take the picture's size, and the field frames are fixed positions
    // on that picture, so the panel must not be resized.
    panel.setFixedSize(size);
    // Made before the other children, so it lies beneath them in the stacking order.
    auto* background = new DFWAboutView(&panel);
    background->setGeometry(QRect(QPoint(0, 0), size));

    m_versionField = makeField(panel, QStringLiteral("versionField"), versionFrame, QColor::fromRgbF(0.91f, 0.31f, 0.36f));
    m_copyrightField =
        makeField(panel, QStringLiteral("copyrightField"), copyrightFrame, QColor::fromRgbF(0.18f, 0.06f, 0.02f));
    m_copyrightField->setAlignment(Qt::AlignCenter);

    m_textView = new QTextBrowser(&panel);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setGeometry(creditsFrame);
    // Links open outside, and only the kinds that open without asking elsewhere.
    m_textView->setOpenLinks(false);
    // Other schemes do nothing: a click on a "file:" link is dropped. The text view is also the
    // context object, so the connection ends with it.
    QObject::connect(m_textView, &QTextBrowser::anchorClicked, m_textView, [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
    });

    // The panel needs both widgets to tell clicks apart: one on the credits leaves it open, one on
    // the version copies that text before closing.
    panel.setTextView(m_textView);
    panel.setVersionTextField(m_versionField);
}

void DFWAboutPanelController::windowDidLoad()
{
    DFWDismissingAboutPanel& panel = *m_window;
    // Without a primary screen the panel keeps the position it was made with. The available
    // geometry leaves out areas such as taskbars.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = panel.geometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel.setGeometry(frame);
    }
    // The credits and their scroll view draw no background of their own: the picture shows.
    m_textView->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textView->setPalette(palette);
    m_textView->viewport()->setAutoFillBackground(false);

    // Credits that cannot be read become an empty string, and the delegate is still asked, so it
    // can supply text of its own.
    AttributedString credits = bundledCredits().value_or(AttributedString());
    if (m_delegate)
        credits = m_delegate->attributedStringForCredits(*this, credits);
    setTextDocumentContent(*m_textView->document(), credits);
    // Has to follow the filling of the document, since it restyles the links found there.
    showLinksAsLinks(*m_textView);
    // From the top: the text view keeps its cursor in view, so the cursor goes there too.
    m_textView->moveCursor(QTextCursor::Start);
    m_textView->verticalScrollBar()->setValue(0);
    // A zero width hides the text cursor in the credits.
    m_textView->setCursorWidth(0);

    m_versionField->setText(versionText(m_bundle));
    m_copyrightField->setText(m_bundle.humanReadableCopyright);

    // Losing activation closes the panel. It is both sender and receiver, so the connection lasts
    // as long as the panel does.
    QObject::connect(&panel, &DFWDismissingAboutPanel::didResignKey, &panel, &QWidget::close);
}

} // namespace tdr
