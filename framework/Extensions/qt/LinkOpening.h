#pragma once
// Opening links from note text with the desktop's handler (QDesktopServices::openUrl); never a
// command line. Web and e-mail addresses (http, https, mailto) open at once; any other scheme
// opens only after the user agrees. An address written without a scheme opens as https (an
// e-mail address as mailto); the link itself stays as written.
#include <QUrl>
#include <functional>

namespace tdr {

struct LinkOpening {
    LinkOpening() = delete;

    // What is handed to the desktop for a link.
    static QUrl addressToOpen(const QUrl& link);
    static bool opensWithoutAsking(const QUrl& address);

    // Opens the link, asking first where needed; whether it was handed over and opened.
    static bool open(const QUrl& link);

    // Replace the desktop's opener and the question (a dialog over the active window) in tests;
    // an empty function puts the standard one back.
    using Opener = std::function<bool(const QUrl&)>;
    using Confirmation = std::function<bool(const QUrl&)>;
    static void setOpener(Opener opener);
    static void setConfirmation(Confirmation confirmation);
};

} // namespace tdr
