#pragma once
// The error report's mail: its subject and body in each mail mode, formed from the texts of the
// error dialog's boxes at the moment of sending (the explanation as the user may have edited it).

#include "core/mailmodes.h"

#include <QString>

struct ErrorMailTexts {
    QString number; // txtErrorNumber
    QString source; // txtErrorSource
    QString explanation; // txtErrorPolski
    QString description; // txtErrorOpis
};

// The mail of the report for the mode, addressed to the error-report address.
PreparedMail ErrorMailPrepare(MailMode mode, const ErrorMailTexts &texts);
// Prepares and sends the report's mail by the current mode.
void ErrorMailSend(const ErrorMailTexts &texts);
