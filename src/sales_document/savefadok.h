#pragma once
// The editor's side of the save: copies dokFADOK's controls and form state into the save's
// request, checks the user's right to write into the register and runs the checks before saving,
// runs the save (savedocument.h), then puts the outcome back into the window and does the
// best-effort tail after a commit (the list windows, the remembered rate, printing, a new
// document). An edit whose stored document was changed or deleted at another station since it
// was opened writes nothing; the user is told so and chooses: save the editor's document as a new
// one, open the stored one again, or go back to the editor. Installed into dokFADOK's save seam
// by SalesDocumentInstall.

#include "sales_document/savechecks.h"
#include "sales_document/savedocument.h"

class DokFadok;
struct SpRejestr;

// The request the window's state gives (no database read; the caller adds nothing).
salesdoc::SaveRequest SalesDocumentSaveRequest(DokFadok &w);

// The register settings the save takes of a register's working state.
salesdoc::SaveRegister SaveRegisterOf(const SpRejestr &r);

// The checks' input the request's copy of the editor gives: the number box as it stands, cmbDni
// enabled, the stored kind of an edited document left empty. The window and the other callers
// of the save path (the save driver, the benchmarks) adjust what they know better.
salesdoc::SaveCheckInput SaveCheckInputOf(const salesdoc::SaveRequest &req);

// dokFADOK's ZapiszDokument: true when the document was stored (the editor is then empty).
bool SalesDocumentSave(DokFadok &w);
