// The editor's loaders: a document taken from another sales document, an order, a transport order
// or a warehouse document; the product lookups of the loaded lines; the load buttons and the menu
// of sources.
//
// Every load first asks its questions, then reads and computes everything it will write (the
// buyer's row, the lookups, the term, the places, the rows) and only then changes the editor. The
// change itself runs over a snapshot of the editor: should a step still fail, the snapshot is put
// back, the failure reported once and false returned, so the picker stays open on a document
// exactly as it was. Half a load — a document emptied and never filled, a correction reference
// without its lines — would be saved by a user who did not notice.

#include "core/connection.h"
#include "core/trap.h"
#include "forms_common/attachments.h"
#include "forms_common/captiongrid.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/db/error.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/prompts.h"
#include "sales_document/documentversion.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/printopen.h"
#include "sales_document/savechecks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

using salesdoc::LineRow;
using vtext::Currency;

namespace {

// The question WpiszFADOK and WpiszZMDOK put when the source register computes VAT by a different
// rule than the current one. It is asked through pytanie, whose default answer is No, so only an
// explicit Yes lets the load go on.
const QString kPytanieVAT = QStringLiteral(
    "W aktualnym rejestrze sprzedaży kwota VAT obliczana jest wg innej zasady niż we "
    "wczytywanym dokumencie. Zamiana sposobu oblicznia podatku VAT może spowodować nieznaczną "
    "zmianę wartości netto, kwoty VAT oraz wartości brutto. Wczytać pozycje dokumentu?");

QString text(const QVariant &v)
{
    return salesdoc::TextOf(v);
}

// Treats an invalid QVariant (no value at all) and a typed null (a database NULL) alike, so
// callers need not know which of the two a recordset or control hands back.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// An integer key, 0 for a null value: a null Indkon or Indpro gives 0, and an Indrsp holding 12
// gives 12.
qint32 key(const QVariant &v)
{
    return isNull(v) ? 0 : v.toInt();
}

// The lines of a source document in their order, numbered from 1.
template <class Wiersz> QList<LineRow> czytajPozycje(dao::Recordset &rstPoz, Wiersz wiersz)
{
    QList<LineRow> rows;
    // An empty recordset has both bof and eof set, so it is not moved and the loop below adds no
    // rows. Any other recordset is rewound first, so lines already passed are read as well.
    if (!rstPoz.bof() || !rstPoz.eof())
        rstPoz.moveFirst();
    for (; !rstPoz.eof(); rstPoz.moveNext())
        rows << wiersz(rstPoz);
    salesdoc::NumerujOd(rows, 1);
    return rows;
}

bool pytanie(const QString &tresc, QWidget *owner)
{
    // True only for Yes; the default button is No.
    return vui::msgBox(
               tresc, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), owner)
        == vui::Answer::Yes;
}

// Keeps the editor and its pickers open while a load lets the window catch up: a close that
// arrives then would pull the recordsets or the editor from under the loader.
class CloseBlock : public QObject {
public:
    // Lives on the stack of WczytajYield, so the application-wide filter is installed only for the
    // one processEvents call and removed when it returns.
    explicit CloseBlock(QWidget *editor)
        : m_editor(editor)
    {
        qApp->installEventFilter(this);
    }
    ~CloseBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Close events are examined; every other event passes on untouched.
        if (event->type() != QEvent::Close)
            return false;
        auto *picker = dynamic_cast<vui::PickerWindow *>(watched);
        // A close aimed at this editor, or at any picker whose oknoParent is this editor, is
        // ignored and consumed. Closes of unrelated windows go through.
        if (watched == m_editor || (picker && picker->oknoParent() == m_editor)) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget *m_editor;
};

} // namespace

// ---- the guard and the snapshot -----------------------------------------------------------------

class DokFadok::Wczytywanie {
public:
    // m_ok is true only when the flag was clear on entry. The first loader sets the flag and is
    // the only one that clears it, so a load entered while another runs (for instance a second
    // picker choice handled during WczytajYield) sees ok() false and returns without touching the
    // flag.
    explicit Wczytywanie(bool &flag)
        : m_flag(flag)
        , m_ok(!flag)
    {
        if (m_ok)
            m_flag = true;
    }
    ~Wczytywanie()
    {
        if (m_ok)
            m_flag = false;
    }
    Wczytywanie(const Wczytywanie &) = delete;
    Wczytywanie &operator=(const Wczytywanie &) = delete;
    bool ok() const { return m_ok; }

private:
    bool &m_flag;
    bool m_ok;
};

// Everything a load may change: the form state, the caption, every input control's value,
// enabled and shown state, the two grids, the tabs and the attached files (a whole-document load
// starts a new document without them).
struct DokFadok::Migawka {
    // One control's saved state. w is a QPointer, so a control destroyed in the meantime reads as
    // null and is skipped on restore. items and index are filled only for plain combos, readOnly
    // only for line edits.
    struct Kontrolka {
        QPointer<QWidget> w;
        QVariant value;
        QStringList items;
        int index = -1;
        bool readOnly = false;
        bool enabled = true;
        bool hidden = false;
    };
    DokFadokStan stan;
    QString caption;
    QVariant tag;
    QVariant kind;
    QList<Kontrolka> kontrolki;
    // Every cell of every row, the caption row 0 included; setGrid writes back only from row 1 on.
    QList<QStringList> poz, kor;
    QList<QStringList> zalaczniki; // name, path, serial
    // The current tab, whether tab 1 was shown, and the enabled state of the new and remove
    // buttons, which PozycjeKoniec changes.
    int tab = 0;
    bool tab1 = false;
    bool nowa = true, usun = true;

    // Reads rows by the grid's column count as it is now.
    static QList<QStringList> grid(vui::FlexGrid *g)
    {
        QList<QStringList> rows;
        for (int r = 0; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            rows << cells;
        }
        return rows;
    }
    static void setGrid(vui::FlexGrid *g, const QList<QStringList> &rows)
    {
        // The row count is set first, so rows a failed load added are dropped. Row 0 is left as
        // the grid holds it, and saved cells beyond the current column count are skipped.
        g->setRows(int(rows.size()));
        for (int r = 1; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size() && c < g->cols(); ++c)
                g->setTextMatrix(r, c, rows[r][c]);
    }
};

// Takes the snapshot, then runs apply. Returns true only when apply finishes; on a std::exception
// everything is put back and false returned. m_stan is copied first and assigned last, so state
// written while the restore runs is overwritten.
bool DokFadok::Zaladuj(const QString &procedure, const std::function<void()> &apply)
{
    Migawka m;
    m.stan = m_stan;
    m.caption = windowTitle();
    m.tag = property("Tag");
    m.kind = m_cmbDok->Value();
    m.poz = Migawka::grid(m_gridPoz);
    m.kor = Migawka::grid(m_gridKor);
    m.tab = m_tabPoz->currentIndex();
    m.tab1 = m_tabPoz->isTabVisible(1);
    m.nowa = m_cmdPozNowa->isEnabled();
    m.usun = m_cmdPozUsun->isEnabled();
    for (int i = 0; i < lstZrodlo()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lstZrodlo()->topLevelItem(i);
        m.zalaczniki << QStringList { item->text(0), item->text(1), ZrodloTag(item) };
    }
    QList<QWidget *> controls = FormControls(this);
    // The rate label is added explicitly, so its shown or hidden state is restored with the
    // controls.
    controls << m_labKurs;
    for (QWidget *w : controls) {
        Migawka::Kontrolka k;
        k.w = w;
        k.enabled = w->isEnabled();
        k.hidden = w->isHidden();
        // Kinds not listed keep only their enabled and hidden state.
        switch (ControlKindOf(w)) {
        case ControlKind::TextBox:
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                k.value = e->text();
                k.readOnly = e->isReadOnly();
            } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
                k.value = p->toPlainText();
            }
            break;
        // The whole item list is kept, so a combo the load refilled can be rebuilt as it was
        // before its index is set.
        case ControlKind::PlainCombo: {
            auto *c = qobject_cast<QComboBox *>(w);
            for (int i = 0; i < c->count(); ++i)
                k.items << c->itemText(i);
            k.index = c->currentIndex();
            k.value = c->currentText();
            break;
        }
        case ControlKind::CheckBox:
            k.value = qobject_cast<QCheckBox *>(w)->isChecked();
            break;
        case ControlKind::KelNumber:
            k.value = qobject_cast<vui::KelNumber *>(w)->Value();
            break;
        case ControlKind::KelDate:
            k.value = qobject_cast<vui::KelDate *>(w)->Value();
            break;
        case ControlKind::KelCombo:
            k.value = qobject_cast<vui::KelCombo *>(w)->Value();
            break;
        default:
            break;
        }
        m.kontrolki << k;
    }

    // The first exception ends apply; ErrorSetFrom stores it, and it is reported only after the
    // restore, by ErrorReport below, so the user sees one message.
    try {
        apply();
        return true;
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
    }

    // Put back, the window's own handlers held off: what they would derive is in the snapshot.
    auto quietly = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    // Raised for the whole restore and lowered again before m_stan is put back.
    ++m_programWrite;
    quietly([&] {
        // The grids go back first, so a kind that does not change finds them as they were.
        Migawka::setGrid(m_gridPoz, m.poz);
        Migawka::setGrid(m_gridKor, m.kor);
    });
    quietly([&] {
        // Only when the load changed the kind: the new value is set with signals blocked, then
        // cmbDok_Change is run explicitly for its layout. That handler may empty the grids (a
        // correction whose grids' row counts differ is emptied), which is why they are written
        // again after it.
        if (m_cmbDok->Value() != m.kind) {
            {
                const QSignalBlocker quiet(m_cmbDok);
                m_cmbDok->setValue(m.kind);
            }
            // The kind's layout of the header and the grids.
            cmbDok_Change();
            Migawka::setGrid(m_gridPoz, m.poz);
            Migawka::setGrid(m_gridKor, m.kor);
        }
    });
    for (const Migawka::Kontrolka &k : m.kontrolki) {
        QWidget *w = k.w.data();
        if (!w)
            continue;
        quietly([&] {
            // Each control's signals are blocked while it is written, so its change handlers do
            // not run and recompute what the snapshot already holds.
            const QSignalBlocker quiet(w);
            switch (ControlKindOf(w)) {
            case ControlKind::TextBox:
                if (auto *e = qobject_cast<QLineEdit *>(w)) {
                    e->setText(k.value.toString());
                    e->setReadOnly(k.readOnly);
                } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
                    p->setPlainText(k.value.toString());
                }
                break;
            case ControlKind::PlainCombo: {
                auto *c = qobject_cast<QComboBox *>(w);
                // The list is cleared and rebuilt before the index is set. For an editable combo
                // setCurrentIndex replaces the edit text, so the saved text is written after it.
                c->clear();
                c->addItems(k.items);
                c->setCurrentIndex(k.index);
                if (c->isEditable())
                    c->setEditText(k.value.toString());
                break;
            }
            case ControlKind::CheckBox:
                qobject_cast<QCheckBox *>(w)->setChecked(k.value.toBool());
                break;
            case ControlKind::KelNumber:
                qobject_cast<vui::KelNumber *>(w)->setValue(k.value);
                break;
            case ControlKind::KelDate:
                qobject_cast<vui::KelDate *>(w)->setValue(k.value);
                break;
            case ControlKind::KelCombo:
                qobject_cast<vui::KelCombo *>(w)->setValue(k.value);
                break;
            default:
                break;
            }
            // ControlEnable runs only when the enabled state differs; the hidden state is set
            // every time.
            if (w->isEnabled() != k.enabled)
                ControlEnable(w, k.enabled);
            w->setHidden(k.hidden);
        });
    }
    quietly([&] {
        const QSignalBlocker quiet(lstZrodlo());
        // Rebuilt from the saved name, path and serial; the serial goes back through toInt.
        lstZrodlo()->clear();
        for (const QStringList &z : m.zalaczniki)
            ZrodloItemAdd(lstZrodlo(), z.at(2).toInt(), z.at(0), z.at(1));
    });
    quietly([&] {
        const QSignalBlocker quiet(m_tabPoz);
        // Tab 1 is made visible before the current index is set, so a saved index of 1 lands on a
        // shown tab.
        m_tabPoz->setTabVisible(1, m.tab1);
        m_tabPoz->setCurrentIndex(m.tab);
        m_cmdPozNowa->setEnabled(m.nowa);
        m_cmdPozUsun->setEnabled(m.usun);
    });
    setWindowTitle(m.caption);
    setProperty("Tag", m.tag);
    --m_programWrite;
    m_stan = m.stan;
    // Reports the error stored when apply failed, under the loader's procedure name.
    ErrorReport(procedure);
    return false;
}

void DokFadok::WczytajYield()
{
    CloseBlock block(this);
    // Lets pending events such as paints and timers run in the middle of a load while user input
    // waits. CloseBlock holds off closes of the editor and its pickers for exactly this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// For a whole-document load this starts a new document and writes the buyer; a lines-only load
// only yields. WpiszZMDOK, WpiszTRDOK and WpiszMGDOK use it, while WpiszFADOK writes its own
// header.
void DokFadok::NabywcaWpisz(bool dokument, dao::Recordset &rstKon)
{
    if (dokument) {
        // A new document keeps the kind the user chose and takes the register's currency.
        NowyDokument(text(m_cmbDok->Value()));
        WpiszSWKON(rstKon);
        testPoint("nabywca");
    }
    WczytajYield();
}

// ---- shared steps -------------------------------------------------------------------------------

dao::Recordset DokFadok::NabywcaCzytaj(const QVariant &indkon)
{
    dao::Recordset rs;
    // A null Indkon skips the query and reaches the throw, as does a key with no swkon row. The
    // loaders call this inside Trapped, so the load stops before Zaladuj and the editor is left
    // unchanged.
    if (!isNull(indkon)) {
        rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM swkon WHERE Indkon = ?"), { key(indkon) });
        if (!rs.eof())
            return rs;
    }
    // A document without its buyer must not take the previous document's place.
    throw dao::Error(dao::err::NoCurrentRecord, QStringLiteral("Dokument sprzedaży"),
        QStringLiteral("Nabywcy wczytywanego dokumentu nie ma w kartotece kontrahentów."));
}

// An empty txtPoz makes WstawWiersz position the grid on a new row, reusing an empty row 1, and
// mark the document changed. The row index it answers is not needed. Each line column is then
// written by its caption from the LineRow member that salesdoc::lineColumns pairs with it.
void DokFadok::WierszDopisz(vui::FlexGrid *grid, const LineRow &row)
{
    qint32 wiersz = 0;
    WstawWiersz(grid, QString(), wiersz);
    for (const salesdoc::LineColumn &c : salesdoc::lineColumns())
        GridCellSet(grid, *c.caption, row.*c.cell);
}

void DokFadok::PozycjeKoniec()
{
    // The line buttons follow cmbDokKor: a correction whose corrected document WpiszFADOK locked
    // gets no new or remove button, because its before-lines are fixed.
    m_cmdPozNowa->setEnabled(m_cmbDokKor->isEnabled());
    m_cmdPozUsun->setEnabled(m_cmbDokKor->isEnabled());
    // With tab 1 shown (a correction), tab 0 with the lines just written is brought forward before
    // the totals are recomputed.
    if (m_tabPoz->isTabVisible(1))
        m_tabPoz->setCurrentIndex(0);
    SumujWartosc();
}

void DokFadok::WpiszZMPOZ(const QList<LineRow> &rows)
{
    // Both grids are emptied first, so the source's lines replace the document's instead of
    // following them.
    GridColsClear(m_gridPoz);
    GridColsClear(m_gridKor);
    // An order without lines leaves the grids empty and the rest as it was.
    if (rows.isEmpty())
        return;
    for (const LineRow &row : rows)
        WierszDopisz(m_gridPoz, row);
    PozycjeKoniec();
}

void DokFadok::WpiszMGPOZ(const QList<LineRow> &rows)
{
    // A warehouse document's lines take the same path as an order's.
    WpiszZMPOZ(rows);
}

// nazwa selects the lookup of name, symbol, unit and prices, stawka the lookup of the VAT rate;
// the classification is read every time. Each lookup reports its own failure and leaves its fields
// empty or zero, so the result comes back even when the database fails.
salesdoc::ProductInfo DokFadok::ProduktInfo(qint32 indpro, bool nazwa, bool stawka)
{
    salesdoc::ProductInfo p;
    if (nazwa)
        p.nazwa = NazwaProduktu(indpro, p.symbol, p.indjed, p.cenanet, p.cenabr);
    if (stawka)
        StawkaProduktu(indpro, p.indvat, p.stawka);
    KlasyfikacjaProduktu(indpro, p.indksp, p.symksp, p.indwks);
    return p;
}

// ---- another sales document ---------------------------------------------------------------------

bool DokFadok::WpiszFADOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja)
{
    // Another load still running makes this one return false at once.
    Wczytywanie guard(m_wczytywanie);
    if (!guard.ok())
        return false;
    const QString procedure = caption() + QStringLiteral(":WpiszFADOK");
    // The correction test uses the kind chosen in the editor, not the source document's kind.
    const bool korekta = fadok::isKorekta(text(m_cmbDok->Value()));
    // Any opcja other than "dokument" loads the lines only.
    const bool dokument = opcja == QLatin1String("dokument");
    vui::BusyCursor busy;

    QVariant indrsp, inddok, numer, datawyst, kurs;
    QByteArray wersja;
    // A failed read is reported by Trapped and the load refused before any question is put.
    if (!Trapped(procedure, [&] {
            indrsp = rstDok.value(QStringLiteral("Indrsp"));
            inddok = rstDok.value(QStringLiteral("Inddok"));
            numer = rstDok.value(QStringLiteral("Numer"));
            datawyst = rstDok.value(QStringLiteral("Datawyst"));
            kurs = rstDok.value(QStringLiteral("Kurs"));
            // The document a correction describes, as it is when loaded (before any question
            // lets time pass): the save stores the correction only while it is still that.
            if (korekta)
                wersja = salesdoc::WersjaDokumentu(BaseDatabase, key(indrsp), text(numer));
        }))
        return false;

    // 1: a document corrected once is corrected through its newest correction. When the
    // lookup cannot answer, the load is refused: never taken as "not corrected".
    if (korekta) {
        QString korInddok, korNumer, blad;
        // Three outcomes: Blad (the lookup failed, reported and refused), Tak (corrected already,
        // refused with a message naming the newest correction) and not corrected.
        const Korygowany k = BylKorygowany(
            BaseDatabase, key(indrsp), text(inddok), text(numer), korInddok, korNumer, &blad);
        if (k == Korygowany::Blad) {
            ErrorSet(dao::err::EngineError, QStringLiteral("Dokument sprzedaży"), blad);
            ErrorReport(procedure);
            return false;
        }
        if (k == Korygowany::Tak) {
            vui::msgBox(salesdoc::KorygowanyJuzTekst(
                            text(inddok), text(numer), { korInddok, korNumer }),
                vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
            return false;
        }
    }

    // 2: the source register's VAT settings.
    QString podstawa, sposob;
    // The current register's settings are cached; another register's are looked up.
    if (key(indrsp) == SpRejestrBiezacy.Indrsp) {
        podstawa = SpRejestrBiezacy.PodstawaVAT;
        sposob = SpRejestrBiezacy.SposobVAT;
    } else {
        podstawa = RejestrSposobVAT(key(indrsp), sposob);
    }
    // A difference in either the basis or the method asks; a No refuses the load before anything
    // is read.
    if ((podstawa != SpRejestrBiezacy.PodstawaVAT || sposob != SpRejestrBiezacy.SposobVAT)
        && !pytanie(kPytanieVAT, this))
        return false;

    // Everything the load writes, read first.
    dao::Recordset rstKon;
    FapozWiersze wiersze;
    if (!Trapped(procedure, [&] {
            if (dokument)
                rstKon = NabywcaCzytaj(rstDok.value(QStringLiteral("Indkon")));
            // The lines are computed with the source register's basis and method.
            wiersze = FapozCzytaj(QStringLiteral("Wpisz"), rstPoz, podstawa, sposob);
        }))
        return false;

    return Zaladuj(procedure, [&] {
        // 3
        if (!korekta && dokument)
            NowyDokument(text(m_cmbDok->Value()));
        // 4: the header.
        if (dokument) {
            auto f = [&](const char *name) { return rstDok.value(QString::fromLatin1(name)); };
            WpiszSWKON(rstKon);
            testPoint("nabywca");
            m_cmbIndfpl->setValue(f("Indfpl"));
            m_cmbDni->setEditText(text(f("TerDni")));
            NaglowekTekstyWpisz(rstDok);
            {
                const QSignalBlocker quiet(m_cmbIndwal);
                const QString waluta = text(f("Indwal"));
                // A disabled currency box takes the register's currency. An enabled one takes the
                // source's, or "PLN" when the source has none. Its signals are blocked, so its
                // change handler does not run.
                if (!m_cmbIndwal->isEnabled())
                    m_cmbIndwal->setValue(SpRejestrBiezacy.Indwal);
                else
                    m_cmbIndwal->setValue(waluta.isEmpty() ? QStringLiteral("PLN") : waluta);
            }
            testPoint("naglowek");
        }
        // 5
        WczytajYield();
        // 6: the corrected document, locked.
        if (korekta) {
            // The reference to the corrected document, with the version read before the questions,
            // locked so the user cannot point the correction elsewhere.
            m_cmbDokKor->setValue(inddok);
            m_txtKorNumer->setText(text(numer));
            m_txtKorDatawyst->setValue(datawyst);
            m_stan.PopKorIndrsp = key(indrsp);
            m_stan.KorWersja = wersja;
            ControlEnable(m_cmbDokKor, false);
            ControlEnable(m_txtKorNumer, false);
            ControlEnable(m_txtKorDatawyst, false);
            // "Powód korekty:" goes only into empty remarks; remarks the user typed stay.
            if (m_txtUwagi->toPlainText().isEmpty())
                m_txtUwagi->setPlainText(QStringLiteral("Powód korekty:"));
        }
        // 7: a correction is in the rate of the document it corrects, also while its totals are
        // still 0 and the box is hidden (the box keeps it for when a line changes).
        if (!m_txtKurs->isHidden() || korekta)
            m_txtKurs->setValue(FadokKursCztery(kurs));
        // 8
        FapozWpisz(wiersze);
        testPoint("pozycje");
        // 9
        m_stan.ZrodloIndrsp = key(indrsp);
        m_stan.ZrodloInddok = text(inddok);
        m_stan.ZrodloNumer = text(numer);
        // A document made from another one is new work: closing it asks, as for every load.
        m_stan.Zmieniony = true;
    });
}

// ---- an order -----------------------------------------------------------------------------------

LineRow DokFadok::WpiszWierszZMPOZ(dao::Recordset &rstPoz, const QString &wczytPodstawa)
{
    // An order line takes its price from Cena. Only the VAT rate is looked up (nazwa false);
    // ZmpozRow combines the line with the order register's basis and the current register's basis
    // and method.
    auto v = [&](const char *name) { return rstPoz.value(QString::fromLatin1(name)); };
    salesdoc::ZmpozSource s;
    salesdoc::ReadLineSource(s, v);
    s.cena = v("Cena");
    return salesdoc::ZmpozRow(s, ProduktInfo(key(s.indpro), false, true), wczytPodstawa,
        salesdoc::LoadRegister::from(SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT));
}

bool DokFadok::WpiszZMDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja)
{
    Wczytywanie guard(m_wczytywanie);
    if (!guard.ok())
        return false;
    const QString procedure = caption() + QStringLiteral(":WpiszZMDOK");
    const bool dokument = opcja == QLatin1String("dokument");
    vui::BusyCursor busy;

    QVariant numrsp, indrzm, numer, inddok;
    if (!Trapped(procedure, [&] {
            numrsp = rstDok.value(QStringLiteral("Numrsp"));
            indrzm = rstDok.value(QStringLiteral("Indrzm"));
            numer = rstDok.value(QStringLiteral("Numer"));
            inddok = rstDok.value(QStringLiteral("Inddok"));
        }))
        return false;
    // 1-3: the two questions, before anything changes.
    if (!text(numrsp).isEmpty()
        && !pytanie(QStringLiteral("Do zamówienia wystawiony już został dokument sprzedaży nr ")
                + text(numrsp) + QStringLiteral(". Chcesz wczytać zamówienie?"),
            this))
        return false;
    const QString podstawa = RejestrZMPodstawaVAT(key(indrzm));
    // For an order only the VAT basis is compared, never the method.
    if (podstawa != SpRejestrBiezacy.PodstawaVAT && !pytanie(kPytanieVAT, this))
        return false;

    dao::Recordset rstKon;
    QList<LineRow> rows;
    if (!Trapped(procedure, [&] {
            if (dokument)
                rstKon = NabywcaCzytaj(rstDok.value(QStringLiteral("Indkon")));
            // The order's lines are numbered 1 to n in their recordset order.
            rows = czytajPozycje(
                rstPoz, [&](dao::Recordset &r) { return WpiszWierszZMPOZ(r, podstawa); });
        }))
        return false;

    return Zaladuj(procedure, [&] {
        NabywcaWpisz(dokument, rstKon);
        WpiszZMPOZ(rows);
        testPoint("pozycje");
        m_stan.ZamIndrzm = key(indrzm);
        m_stan.ZamNumer = text(numer);
        m_stan.ZamFaktura = text(numrsp);
        // An Inddok of "ZAM" gives "Zamówienie", any other gives "Zapytanie ofertowe": a "ZAM"
        // numbered 15 shows "Zamówienie nr 15".
        m_txtPodstawa->setText(
            (text(inddok) == QLatin1String("ZAM") ? QStringLiteral("Zamówienie")
                                                  : QStringLiteral("Zapytanie ofertowe"))
            + QStringLiteral(" nr ") + text(numer));
        testPoint("naglowek");
        m_stan.Zmieniony = true;
    });
}

// ---- a transport order --------------------------------------------------------------------------

QString DokFadok::MiejscaZaladunku(qint32 par_indrtr, const QString &par_numer)
{
    // The loading places of one transport order, in their Pozycja order.
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT Miejsce, Indkra, Zaroz, Data FROM trpoz WHERE indrtr = ? AND "
                       "Numer = ? ORDER BY Pozycja"),
        { par_indrtr, par_numer });
    QList<salesdoc::TrPlace> places;
    for (; !rs.eof(); rs.moveNext())
        places << salesdoc::TrPlace { rs.value(0), rs.value(1), rs.value(2), rs.value(3) };
    rs.close();
    return salesdoc::MiejscaTekst(places);
}

QList<LineRow> DokFadok::WpiszWierszeTRDOK(dao::Recordset &rstDok)
{
    // A transport order carries up to two services in its own header fields (Netto/Netto2 and so
    // on); it has no line records of its own.
    auto f = [&](const char *name) { return rstDok.value(QString::fromLatin1(name)); };
    auto service
        = [&](const char *netto, const char *indvat, const char *usluga, const char *indpro) {
              return salesdoc::TrService { f(netto), f(indvat), f(usluga), f(indpro) };
          };
    const salesdoc::TrService first = service("Netto", "Indvat", "Usluga", "Indpro");
    const salesdoc::TrService second = service("Netto2", "Indvat2", "Usluga2", "Indpro2");
    // A service counts only when its net amount parses and is above 0. Null, unparsable, zero and
    // negative amounts skip it, its lookups are not made, and its product info and rate stay at
    // their defaults.
    auto priced = [](const salesdoc::TrService &s) {
        const std::optional<Currency> n = salesdoc::AmountOf(s.netto);
        return n && *n > Currency();
    };
    salesdoc::ProductInfo p1, p2;
    double r1 = 0, r2 = 0;
    QString places;
    if (priced(first)) {
        p1 = ProduktInfo(key(first.indpro), true, false);
        r1 = WartoscStawkiVAT(text(first.indvat));
        // The places are read only for the first service, and only when its Usluga is the
        // transport service.
        if (text(first.usluga) == salesdoc::TrUslugaTransportowa)
            places = MiejscaZaladunku(key(f("Indrtr")), text(f("Numer")));
    }
    if (priced(second)) {
        p2 = ProduktInfo(key(second.indpro), true, false);
        r2 = WartoscStawkiVAT(text(second.indvat));
    }
    return salesdoc::TrdokRows(first, p1, r1, second, p2, r2, places);
}

bool DokFadok::WpiszTRDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja)
{
    Q_UNUSED(rstPoz);
    Wczytywanie guard(m_wczytywanie);
    if (!guard.ok())
        return false;
    const QString procedure = caption() + QStringLiteral(":WpiszTRDOK");
    const bool dokument = opcja == QLatin1String("dokument");
    vui::BusyCursor busy;
    auto f = [&](const char *name) { return rstDok.value(QString::fromLatin1(name)); };

    QVariant numrsp;
    if (!Trapped(procedure, [&] { numrsp = f("Numrsp"); }))
        return false;
    // Unlike the order's question, this one is asked only for a whole-document load.
    if (dokument && !text(numrsp).isEmpty()
        && !pytanie(QStringLiteral("Do zlecenia wystawiony już został dokument sprzedaży nr ")
                + text(numrsp)
                + QStringLiteral(". Zapisanie dokumentu sprzedaży utworzonego na podstawie "
                                 "wczytanego zlecenia spowoduje wpisanie numeru faktury do "
                                 "zlecenia. Chcesz wczytać zlecenie?"),
            this))
        return false;

    dao::Recordset rstKon;
    QList<LineRow> rows;
    salesdoc::TerminPodzial termin;
    QVariant indrtr, numer, inddok, indfpl, indwal;
    if (!Trapped(procedure, [&] {
            indrtr = f("Indrtr");
            numer = f("Numer");
            inddok = f("Inddok");
            indfpl = f("Indfpl");
            indwal = f("Indwal");
            if (dokument)
                rstKon = NabywcaCzytaj(f("Indkon"));
            rows = WpiszWierszeTRDOK(rstDok);
            // The service rows follow the lines the document keeps (none after "dokument").
            const int kept
                = dokument || !fadok::GridHasLines(m_gridPoz) ? 0 : m_gridPoz->rows() - 1;
            salesdoc::NumerujOd(rows, kept + 1);
            const QVariant indtrp = f("Indtrp");
            QString t;
            // A null Indtrp leaves the name empty; PodzialTerminu gives the days and payment-date
            // texts written to cmbDni and cmbTerplat below.
            if (!isNull(indtrp))
                t = text(BaseDatabase.scalar(
                    QStringLiteral("SELECT nazwa FROM swtrp WHERE indtrp = ?"), { key(indtrp) }));
            termin = salesdoc::PodzialTerminu(t);
        }))
        return false;

    return Zaladuj(procedure, [&] {
        NabywcaWpisz(dokument, rstKon);
        // The service rows are appended after the lines the grid keeps; the grids are not emptied
        // as in WpiszZMPOZ.
        for (const LineRow &row : rows)
            WierszDopisz(m_gridPoz, row);
        PozycjeKoniec();
        testPoint("pozycje");
        m_stan.TraIndrtr = key(indrtr);
        m_stan.TraNumer = text(numer);
        m_stan.TraFaktura = text(numrsp);
        m_txtPodstawa->setText(text(inddok) + QStringLiteral(" nr ") + text(numer));
        // The payment form first: whatever its handler does to the term, the order's term stays.
        m_cmbIndfpl->setValue(indfpl);
        m_cmbDni->setEditText(termin.dni);
        m_cmbTerplat->setEditText(termin.terplat);
        // The term handler runs explicitly once both texts are in place.
        cmbTerplat_Change();
        // The currency changes only when its box is enabled and the order names one.
        if (m_cmbIndwal->isEnabled() && !text(indwal).isEmpty())
            m_cmbIndwal->setValue(indwal);
        testPoint("naglowek");
        m_stan.Zmieniony = true;
    });
}

// ---- a warehouse document -----------------------------------------------------------------------

LineRow DokFadok::WpiszWierszMGPOZ(dao::Recordset &rstPoz)
{
    // A warehouse line is priced from its purchase price Cenazak; both the name and the VAT rate
    // are looked up.
    auto v = [&](const char *name) { return rstPoz.value(QString::fromLatin1(name)); };
    salesdoc::MgpozSource s;
    s.pozycja = v("Pozycja");
    s.indpro = v("Indpro");
    s.symbol = v("Symbol");
    s.ilosc = v("Ilosc");
    s.cenazak = v("Cenazak");
    return salesdoc::MgpozRow(s, ProduktInfo(key(s.indpro), true, true),
        salesdoc::LoadRegister::from(SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT));
}

bool DokFadok::WpiszMGDOK(dao::Recordset &rstDok, dao::Recordset &rstPoz, const QString &opcja)
{
    Wczytywanie guard(m_wczytywanie);
    if (!guard.ok())
        return false;
    const QString procedure = caption() + QStringLiteral(":WpiszMGDOK");
    const bool dokument = opcja == QLatin1String("dokument");
    vui::BusyCursor busy;

    dao::Recordset rstKon;
    QList<LineRow> rows;
    QVariant inddok, numer;
    if (!Trapped(procedure, [&] {
            inddok = rstDok.value(QStringLiteral("Inddok"));
            numer = rstDok.value(QStringLiteral("Numer"));
            if (dokument)
                rstKon = NabywcaCzytaj(rstDok.value(QStringLiteral("Indkon")));
            rows = czytajPozycje(rstPoz, [&](dao::Recordset &r) { return WpiszWierszMGPOZ(r); });
        }))
        return false;
    // Emptying the document for nothing would lose it.
    if (rows.isEmpty()) {
        vui::msgBox(QStringLiteral("Dokument magazynowy nie zawiera pozycji."), vui::Buttons::Ok,
            vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
        return false;
    }

    return Zaladuj(procedure, [&] {
        NabywcaWpisz(dokument, rstKon);
        WpiszMGPOZ(rows);
        testPoint("pozycje");
        m_txtPodstawa->setText(text(inddok) + QStringLiteral(" nr ") + text(numer));
        testPoint("naglowek");
        m_stan.Zmieniony = true;
    });
}

// ---- product lookups ----------------------------------------------------------------------------

QString DokFadok::NazwaProduktu(qint32 par_indpro, QString &par_symbol, QString &par_indjed,
    Currency &par_cenasp, Currency &par_cenabr)
{
    QString nazwa;
    try {
        // A product with no swpro row leaves the name empty and the output parameters as the
        // caller passed them.
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT nazwa, Symbol, Indjed, cenanet, cenabr FROM swpro "
                           "WHERE indpro = ?"),
            { par_indpro });
        if (!rs.eof()) {
            nazwa = text(rs.value(0));
            par_symbol = text(rs.value(1));
            par_indjed = text(rs.value(2));
            // A null or unparsable price becomes 0.
            par_cenasp = salesdoc::AmountOf(rs.value(3)).value_or(Currency());
            par_cenabr = salesdoc::AmountOf(rs.value(4)).value_or(Currency());
        }
        rs.close();
    } catch (const std::exception &e) {
        // A failure is reported under its own name and an empty name returned; the load goes on.
        ErrorSetFrom(e);
        ErrorReport(caption() + QStringLiteral(":Nazwa produktu"));
    }
    return nazwa;
}

void DokFadok::StawkaProduktu(qint32 par_indpro, QString &par_indvat, double &par_wartvat)
{
    // The outputs are cleared first, so a missing product, a rate with no swvat row (the inner
    // join drops it) or a failure gives "" and 0.
    par_indvat.clear();
    par_wartvat = 0;
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT swpro.indvat, swvat.wartosc FROM swpro INNER JOIN swvat ON "
                           "swpro.indvat = swvat.indvat WHERE swpro.indpro = ?"),
            { par_indpro });
        if (!rs.eof()) {
            par_indvat = text(rs.value(0));
            par_wartvat = isNull(rs.value(1)) ? 0.0 : rs.value(1).toDouble();
        }
        rs.close();
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(caption() + QStringLiteral(":StawkaProduktu"));
    }
}

double DokFadok::WartoscStawkiVAT(const QString &par_indvat)
{
    try {
        const QVariant r = BaseDatabase.scalar(
            QStringLiteral("SELECT wartosc FROM swvat WHERE indvat = ?"), { par_indvat });
        // 0 for an unknown or null rate, and also after a reported failure.
        return isNull(r) ? 0.0 : r.toDouble();
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(caption() + QStringLiteral(":WartoscStawkiVAT"));
    }
    return 0.0;
}

void DokFadok::KlasyfikacjaProduktu(
    qint32 par_indpro, QString &par_indksp, QString &par_symksp, QString &par_indwks)
{
    par_indksp.clear();
    par_symksp.clear();
    par_indwks.clear();
    try {
        // The inner join with swgpr gives nothing for a product without a matching group, so all
        // three outputs stay empty.
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT swpro.indksp, swpro.symksp, swgpr.indwks FROM swpro "
                           "INNER JOIN swgpr ON swpro.indgpr = swgpr.indgpr "
                           "WHERE swpro.indpro = ?"),
            { par_indpro });
        if (!rs.eof()) {
            par_indksp = text(rs.value(0));
            par_symksp = text(rs.value(1));
            par_indwks = text(rs.value(2));
        }
        rs.close();
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(caption() + QStringLiteral(":KlasyfikacjaProduktu"));
    }
}

// ---- the load buttons and the menu of sources ---------------------------------------------------

void DokFadok::cmdWczytaj_Click()
{
    // The picker opens with its register set to the current one; it is remembered in m_dajFADOK
    // only when it was shown.
    if (QWidget *picker
        = PickerShowByName(QStringLiteral("dajFADOK"), this, [](vui::PickerWindow &p) {
              if (auto *w = dynamic_cast<QWidget *>(&p)) {
                  if (auto *rejestr = w->findChild<vui::KelCombo *>(QStringLiteral("cmbRejestr")))
                      rejestr->setValue(SpRejestrBiezacy.Indrsp);
              }
          }))
        m_dajFADOK = picker;
}

void DokFadok::WczytajZamowienie()
{
    PickerShowByName(QStringLiteral("dajZMDOK"), this, [](vui::PickerWindow &p) {
        p.UkryjDotyczy();
        p.UstawRodzaj(QStringLiteral("O"));
    });
}

void DokFadok::WczytajDokumentMagazynowy()
{
    PickerShowByName(QStringLiteral("dajMGDOK"), this);
}

void DokFadok::WczytajZlecenieTransportowe()
{
    PickerShowByName(QStringLiteral("dajTRDOK"), this);
}

void DokFadok::cmdWczytMenu_Click()
{
    auto action = [&](const char *name) {
        return m_mnuDokWczytaj->findChild<QAction *>(QString::fromLatin1(name));
    };
    // A correction can load only from a sales document or a transport order: the order and
    // warehouse entries are hidden, and the visible entries are enabled by the program flags.
    const bool korekta = fadok::isKorekta(text(m_cmbDok->Value()));
    action("mnuDokFaktura")->setVisible(true);
    action("mnuDokZamow")->setVisible(!korekta);
    action("mnuDokMagazyn")->setVisible(!korekta);
    action("mnuDokZlectran")->setVisible(true);
    action("mnuDokZamow")->setEnabled(ProgramZM);
    action("mnuDokMagazyn")->setEnabled(ProgramMG);
    action("mnuDokZlectran")->setEnabled(ProgramTR);
    // The menu pops up at the mouse position, not under the button.
    m_mnuDokWczytaj->popup(QCursor::pos());
}
