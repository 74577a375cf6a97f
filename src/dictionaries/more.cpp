#include "dictionaries/more.h"

#include "forms_common/controls.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace slo {

namespace {

// Typed-key dictionaries list the key, then the name (shown joined by a tab).
Description typed(const char *window, const QString &caption, const char *table, const char *key,
    const QString &listSql, QStringList inUse)
{
    Description d;
    d.windowName = QString::fromLatin1(window);
    d.caption = caption;
    d.table = QString::fromLatin1(table);
    d.slownik = d.table.toUpper();
    d.keyKind = KeyKind::Typed;
    d.keyFields = { QString::fromLatin1(key) };
    d.listSql = listSql;
    d.inUseSql = std::move(inUse);
    return d;
}

// Counter-key dictionaries list the name only, in Polish order; rows of one name in the order
// they were added, so that a new row is found again as the first of its name.
Description counter(const char *window, const QString &caption, const char *table, const char *key,
    QStringList inUse)
{
    Description d = typed(window, caption, table, key,
        QStringLiteral("SELECT %1, nazwa FROM %2 ORDER BY nazwa COLLATE POLISH, %1")
            .arg(QString::fromLatin1(key).toLower(), QString::fromLatin1(table)),
        std::move(inUse));
    d.keyKind = KeyKind::Counter;
    return d;
}

QString used(const char *table, const char *field)
{
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
        .arg(QString::fromLatin1(table), QString::fromLatin1(field));
}

// A table of another program of the suite: asked only where the file has it.
QPair<QString, QString> usedBySibling(const char *table, const char *field)
{
    return { QString::fromLatin1(table), used(table, field) };
}

Description withSiblings(Description d, QList<QPair<QString, QString>> siblings)
{
    d.inUseSiblingSql = std::move(siblings);
    return d;
}

// Digits only, and no more than a 16-bit count of days (the documents keep the days in one).
class DaysValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        for (const QChar c : input)
            if (!c.isDigit() || c.unicode() > '9')
                return Invalid;
        bool ok = false;
        const int days = input.toInt(&ok);
        return ok && days <= 32767 ? Acceptable : Invalid;
    }
};

} // namespace

// ---- currencies -----------------------------------------------------------------------------

SloSWWAL::SloSWWAL(QWidget *parent)
    : DictionaryFrame(withSiblings(typed("sloSWWAL", QStringLiteral("Waluty"), "swwal", "Indwal",
                                       QStringLiteral("SELECT indwal, indwal, nazwa FROM swwal "
                                                      "ORDER BY indwal COLLATE POLISH"),
                                       // A document or register whose currency row is gone is
                                       // re-saved by its editor without the currency.
                                       { used("fadok", "Indwal"), used("swrsp", "Indwal"),
                                           used("swrsp", "Startwal") }),
                          { usedBySibling("trdok", "Indwal") }),
        parent)
{
    m_symbol = addTextBox(
        "labIndjed", QStringLiteral("Symbol waluty"), "txtIndwal", 180, 480, 1275, 3, true);
    addTextBox("labNazwa", QStringLiteral("Nazwa waluty"), "txtNazwa", 180, 1110, 3255, 20);
    m_symbol->installEventFilter(this);
    load();
}

bool SloSWWAL::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_symbol && event->type() == QEvent::FocusOut) {
        const QString upper = m_symbol->text().toUpper();
        if (upper != m_symbol->text())
            m_symbol->setText(upper);
    }
    return DictionaryFrame::eventFilter(watched, event);
}

void SloSWWAL::writeRow(dao::Recordset &rs, bool isNew)
{
    // A symbol saved without leaving its box (a keyboard shortcut) is still stored in capitals.
    if (isNew && m_symbol->text() != m_symbol->text().toUpper())
        m_symbol->setText(m_symbol->text().toUpper());
    DictionaryFrame::writeRow(rs, isNew);
}

// ---- contractor groups ----------------------------------------------------------------------

SloSWGKO::SloSWGKO(QWidget *parent)
    : DictionaryFrame(counter("sloSWGKO", QStringLiteral("Grupy kontrahentów"), "swgko", "Indgko",
                          { used("swkon", "Indgko") }),
        parent)
{
    addTextBox("labIndgko", QStringLiteral("Numer grupy"), "txtIndgko", 180, 480, 1275, 10, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa grupy kontrahentów"), "txtNazwa", 180, 1110, 3255, 20);
    load();
}

// ---- discount groups ------------------------------------------------------------------------

SloSWGRB::SloSWGRB(QWidget *parent)
    : DictionaryFrame(counter("sloSWGRB", QStringLiteral("Grupy rabatowe"), "swgrb", "Indgrb",
                          { used("swpro", "Indgrb") }),
        parent)
{
    addTextBox("labIndgrb", QStringLiteral("Numer grupy"), "txtIndgrb", 180, 480, 1275, 10, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa grupy rabatowej"), "txtNazwa", 180, 1110, 3255, 30);
    vui::placeTwips(new QLabel(QStringLiteral("Rabat od ceny sprzedaży w [%]"), frame()),
        "labRabat", 180, 1590, 3400, 225);
    const char *names[] = { "txtRabat1", "txtRabat2", "txtRabat3" };
    const char *labels[] = { "labRabat1", "labRabat2", "labRabat3" };
    for (int i = 0; i < 3; ++i) {
        vui::KelNumber *box = addNumber(labels[i], QStringLiteral("Rabat poz.%1").arg(i + 1),
            names[i], 180 + i * 1200, 2100, 1035);
        box->setFormat(QStringLiteral("General Number"));
        // The label of a number box is placed by addNumber at its full width; keep the three
        // labels from covering each other.
        if (auto *label = frame()->findChild<QLabel *>(QString::fromLatin1(labels[i])))
            vui::placeTwips(label, labels[i], 180 + i * 1200, 1890, 1035, 210);
    }
    // This window has "&Usuń" and "&Nowy" in each other's place.
    vui::placeTwips(cmdUsun(), "cmdUsun", 975, 3435, 1005, 345);
    vui::placeTwips(cmdNowy(), "cmdNowy", 2145, 3435, 1005, 345);
    setTabOrder(cmdUsun(), cmdNowy());
    setTabOrder(cmdNowy(), cmdZapisz());
    load();
}

// ---- own bank accounts ----------------------------------------------------------------------

SloSWRCH::SloSWRCH(QWidget *parent)
    : DictionaryFrame(counter("sloSWRCH", QStringLiteral("Rachunki bankowe [własne]"), "swrch",
                          "Indrch", { used("fadok", "Indrch"), used("swrsp", "Startrch") }),
        parent)
{
    addTextBox("labIndrch", QStringLiteral("L.p. rachunku"), "txtIndrch", 180, 480, 1275, 10, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa rachunku bankowego"), "txtNazwa", 180, 1110, 3255, 30);
    addTextBox("labBank", QStringLiteral("Nazwa banku"), "txtBank", 180, 1740, 3480, 50);
    addTextBox("labRachunek", QStringLiteral("Numer rachunku bankowego"), "txtRachunek", 180, 2370,
        3480, 50);
    load();
}

// ---- payment forms --------------------------------------------------------------------------

SloSWFPL::SloSWFPL(QWidget *parent)
    : DictionaryFrame(withSiblings(counter("sloSWFPL", QStringLiteral("Formy płatności"), "swfpl",
                                       "Indfpl",
                                       // The document list and its print-outs inner-join the
                                       // payment form; a contractor and a register start from one.
                                       { used("fadok", "Indfpl"), used("swkon", "Indfpl"),
                                           used("swrsp", "Startfpl") }),
                          // The transport order picker inner-joins it too.
                          { usedBySibling("trdok", "Indfpl") }),
        parent)
{
    addTextBox("labIndfpl", QStringLiteral("Numer"), "txtIndfpl", 180, 480, 1275, 10, true);
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa formy płatności"), "txtNazwa", 180, 1110, 3255, 30);
    addCheck("cbAutoRozlicz", QStringLiteral("Automatycznie rozlicz"), 180, 1620, 3400, 285);
    addCheck("cbBezTerminu", QStringLiteral("Nie określaj terminu zapłaty"), 180, 1980, 3400, 285);
    load();
}

// ---- payment terms --------------------------------------------------------------------------

SloSWDNI::SloSWDNI(QWidget *parent)
    : DictionaryFrame(
        typed("sloSWDNI", QStringLiteral("Terminy płatności"), "swdni", "Inddni",
            QStringLiteral("SELECT inddni, inddni, nazwa FROM swdni ORDER BY inddni"), {}),
        parent)
{
    QLineEdit *days = addTextBox(
        "labInddni", QStringLiteral("Dni płatności"), "txtInddni", 180, 480, 1275, 10, true);
    days->setValidator(new DaysValidator(days));
    addTextBox(
        "labNazwa", QStringLiteral("Nazwa terminu płatności"), "txtNazwa", 180, 1110, 3255, 30);
    load();
}

QVariantList SloSWDNI::keyFromBoxes() const
{
    const QString text = keyBox()->text().trimmed();
    bool ok = false;
    const int days = text.toInt(&ok);
    return { ok ? QVariant(days) : QVariant() };
}

void SloSWDNI::writeRow(dao::Recordset &rs, bool isNew)
{
    DictionaryFrame::writeRow(rs, isNew);
    // An empty box stays Null, for the record check to name the field.
    if (isNew)
        rs.setValue(QStringLiteral("Inddni"), keyFromBoxes().value(0));
}

void SloSWDNI::selectNewRow()
{
    list()->setValue(keyFromBoxes().value(0));
}

// ---- accounting markers ---------------------------------------------------------------------

namespace {

const QString kWksSql = QStringLiteral(
    "SELECT indwks, indwks, nazwa FROM swwks WHERE Indprg = ? ORDER BY indwks COLLATE POLISH");

} // namespace

SloSWWKS::SloSWWKS(QWidget *parent)
    : DictionaryFrame(
        [] {
            Description d = typed("sloSWWKS", QStringLiteral("Wyrózniki księgowe"), "swwks",
                "Indwks", kWksSql,
                // The parameters are the key (program code, symbol). This program's document
                // lines name its markers; a product group's default marker is taken for any
                // program (the groups are shared by the suite).
                { QStringLiteral("SELECT 1 FROM fapoz WHERE ? = 'FA' AND Indwks = ? LIMIT 1"),
                    QStringLiteral(
                        "SELECT 1 FROM swgpr WHERE ? IS NOT NULL AND Indwks = ? LIMIT 1") });
            // The warehouse program's document lines name its markers.
            d.inUseSiblingSql = { { QStringLiteral("mgpoz"),
                QStringLiteral("SELECT 1 FROM mgpoz WHERE ? = 'MG' AND Indwks = ? LIMIT 1") } };
            d.keyFields = { QStringLiteral("Indprg"), QStringLiteral("Indwks") };
            d.listParams = { QStringLiteral("FA") };
            return d;
        }(),
        parent)
{
    addTextBox("labIndwks", QStringLiteral("Symbol"), "txtIndwks", 180, 480, 1275, 3, true);
    addTextBox("labNazwa", QStringLiteral("Nazwa"), "txtNazwa", 180, 1110, 3255, 30);
    load();
}

void SloSWWKS::setProgram(const QString &programCode)
{
    m_program = programCode;
    setListSql(kWksSql, { programCode });
}

void SloSWWKS::UstawProgram(const QString &programCode, const QString &title)
{
    FormClear(frame());
    cmdZapisz()->setEnabled(false);
    setProgram(programCode);
    if (!title.isEmpty())
        setWindowTitle(title);
    // Reloading the list shows its current row, or the empty state.
    load();
}

void SloSWWKS::BaseChange()
{
    FormClear(frame());
    setProgram(QStringLiteral("FA"));
    load();
}

QVariantList SloSWWKS::keyFromListValue(const QVariant &value) const
{
    return { m_program, value };
}

QVariantList SloSWWKS::keyFromBoxes() const
{
    return { m_program, keyBox()->text() };
}

void SloSWWKS::writeRow(dao::Recordset &rs, bool isNew)
{
    DictionaryFrame::writeRow(rs, isNew);
    if (isNew)
        rs.setValue(QStringLiteral("Indprg"), m_program);
}

void SloSWWKS::afterOdczyt(bool hasRow)
{
    // A row that has appeared after the empty state (another database) is editable again.
    if (hasRow)
        ControlEnable(nameBox(), true);
}

} // namespace slo
