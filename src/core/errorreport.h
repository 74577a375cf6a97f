#pragma once
// The error reporter as the program's procedures call it. A procedure that traps its own failure
// records the current error (ErrorSet, or ErrorSetFrom in trap.h) and hands it to ErrorReport with
// its own name; the report goes through the platform's error-report seam (verrors), whose handler
// the program sets at start with ErrorDialogInstall: the error dialog dlgError with its log and
// its mail. Tests install a verrors::Recorder instead.
//
// One dialog is shown at a time: a report raised while it is open (a failing mail from its
// "Wyślij..." button) is kept and shown after it, never lost.

#include "platform/errors/errors.h"

#include <QString>

#include <functional>

// Records the current error, as a trap does before it reports.
void ErrorSet(qint32 number, const QString &source, const QString &description);

// Reports the current error under the name of the trapping procedure (a window passes its caption,
// a colon and the procedure's name). extra is accepted and ignored.
void ErrorReport(const QString &procedure, const QString &extra = QString());

// Makes the error dialog the handler of the error-report seam (and the platform's typed errors
// known to the seam). Run once at start; defined with the dialog (dlgerror.cpp).
void ErrorDialogInstall();

// Installs a presenter as the seam's handler: it shows one report and returns when the user is
// done with it. Reports raised while it shows one are queued and presented after it, in order.
using ErrorPresenter = std::function<void(const verrors::ErrorInfo &)>;
void ErrorPresenterInstall(ErrorPresenter presenter);

// Whether a report is being presented (reports raised now wait for it to close).
bool ErrorDialogShowing();
