#pragma once
// "Mam pytanie... (E-Mail)": a new mail to the maker's support with the program title and
// version in its subject, leaving by the mail mode of "Bez MAPI". The user writes the question
// and sends it in the mail program.

#include "core/mailmodes.h"

// The support mail for the mode: the mailto link says "Pytanie " + title, the other modes
// "Pytanie BRL " + title; only the two "Outlook" modes carry a body for the user to overwrite.
PreparedMail SupportMailPrepare(MailMode mode);
// Prepares and sends the support mail by the current mode; every failure is passed over.
void SupportMailSend();
