#pragma once
// "Stopki dokumentów sprzedaży": the footers that sales documents name (fadok.Indsds), each a name
// and a rich text stored as RTF in swsds.Tresc. The text is shown formatted but edited only in
// the "Szablon" editor; the box keeps the stored RTF itself, so that what the reader does not show
// (pictures, tables written elsewhere) is written back unchanged until the text is edited; before
// such a text is edited the user is asked, naming what the edit would leave out.
//
// Beyond the dictionary frame: a new footer and a deletion need the right to write in the current
// sales register as well, "&Nowy" keeps the text shown before, and a footer that a document still
// names is not deleted (a re-printed document would lose its footer).

#include "dictionaries/slownik.h"

class QTextEdit;
class QToolButton;

namespace slo {

class SloSWSDS : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWSDS(QWidget *parent = nullptr);

    // The footer's RTF as it will be stored (empty for a Null text).
    QString tresc() const { return m_tresc; }
    // Opens the editor on the text (the button and a double click on the text).
    void EdytujTresc();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showRow(const dao::Recordset &rs) override;
    void writeRow(dao::Recordset &rs, bool isNew) override;
    void afterOdczyt(bool hasRow) override;
    void afterNowy() override;
    bool writeCheck(bool deleting) override;

private:
    void showTresc();
    // The register rule: no current register, or one the user may not edit, is read-only.
    static bool registerReadOnly();

    QTextEdit *txtTresc = nullptr;
    QToolButton *cmdEdytTresc = nullptr;
    QString m_tresc;
};

} // namespace slo
