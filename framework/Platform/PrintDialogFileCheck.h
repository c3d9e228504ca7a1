#pragma once
// Print to File's name, looked at before anything opens it. Qt's print dialog tries the name it is
// given by opening it for appending when Print is pressed: a FIFO there would hold the program
// (deaf to SIGTERM) until a reader came, and a device would be written to. With the check in front,
// a name that leads to anything but a regular file or nothing (a FIFO, device, socket or folder, or
// a link to one) is refused with the reason in an alert, the dialog staying open.
class QPrintDialog;
class QString;

namespace tdr {

// Puts the check in front of whatever the dialog's Print button does (its own checks, then
// accepting). False, with the dialog left as it was and a log line, when the dialog lacks the parts
// it needs (its button box, the output file's name field "filename").
bool checkPrintToFileBeforeOpening(QPrintDialog& dialog);

// Whether the dialog may print to the file named in it; otherwise false, with the reason in
// `reason`. A relative name is asked as Qt's check opens it (from the working folder) and as the
// printer writes it (from the home folder).
bool mayPrintToFileNamed(const QString& name, QString* reason);

} // namespace tdr
