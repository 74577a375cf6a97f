#include "core/dlgbazadostep.h"

#include "core/access.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/records.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kAccessList = QStringLiteral("LIST p;Podgląd|e;Edycja|x;Brak");
const QString kByRights = QStringLiteral("(wg uprawnień)");

} // namespace

dlgBazaDostep::dlgBazaDostep(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBazaDostep"));
    setWindowTitle(QStringLiteral("Dostęp użytkownika do rejestrów"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setReadOnly(true);
    parDostep = new vui::KelParam(this);
    parDostep->setObjectName(QStringLiteral("parDostep"));
    parDostep->setColumnTitles(QStringLiteral("Rodzaj: Nazwa rejestru"), QStringLiteral("Dostęp"));
    // The register column takes what the access column leaves, and widens with the dialog.
    QHeaderView *header = parDostep->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    cmbOk = new QPushButton(QStringLiteral("OK"), this);
    cmbOk->setObjectName(QStringLiteral("cmbOk"));
    cmbOk->setDefault(true);
    cbAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    cbAnuluj->setObjectName(QStringLiteral("cbAnuluj"));
    cbAnuluj->setAutoDefault(false);

    auto *user = new QHBoxLayout;
    user->addWidget(new QLabel(QStringLiteral("Użytkownik:"), this));
    user->addWidget(txtUser, 1);
    auto *buttons = vui::buttonRow({ cmbOk, cbAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(user);
    layout->addWidget(parDostep, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(cmbOk, &QPushButton::clicked, this, [this] {
        if (Zapisz())
            accept();
    });
    connect(cbAnuluj, &QPushButton::clicked, this, &dlgBazaDostep::reject);
}

QString dlgBazaDostep::procedure(const char *name) const
{
    return windowTitle() + QLatin1Char(':') + QString::fromLatin1(name);
}

void dlgBazaDostep::Odczyt(
    const QString &par_indprg, const QString &par_indoso, const QString &par_nazoso)
{
    m_indoso = par_indoso;
    txtUser->setText(AccessUserName(par_nazoso));
    parDostep->setDatabase(BaseDatabase);
    for (const AccessRegisterGroup &group : AccessRegisterGroups(par_indprg))
        DodajRejestry(group.caption, group.table, group.keyField);
    fitColumns();
}

void dlgBazaDostep::fitColumns()
{
    // The grid is never narrower than its longest register name and the access column beside
    // it; the dialog grows to hold it.
    QHeaderView *header = parDostep->horizontalHeader();
    const QAbstractItemView *view = parDostep;
    const int names = qMax(view->sizeHintForColumn(0), header->sectionSizeHint(0));
    // The access column holds combo boxes: as wide as their longest entry, "(wg uprawnień)".
    int access = header->sectionSizeHint(1);
    for (int r = 1; r < parDostep->rows(); ++r) {
        if (const auto *combo = qobject_cast<const QComboBox *>(parDostep->editorAt(r)))
            access = qMax(access, vui::comboWidthFor(combo));
    }
    header->resizeSection(1, access);
    const int frame = 2 * parDostep->frameWidth()
        + parDostep->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, parDostep);
    parDostep->setMinimumWidth(names + access + frame + 4);
    vui::fitCaption(this);
    if (width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
}

void dlgBazaDostep::DodajRejestry(
    const QString &caption, const QString &table, const QString &keyField)
{
    PointerHourglass();
    // Database failures while the grid is filled are reported; the rows read so far stay. A
    // list that could not be read gives the table no rows: shown "(wg uprawnień)", OK would
    // store the registers' restrictions away.
    Trapped(procedure("DodajRejestry"), [&] {
        const std::optional<QString> upr
            = BaseParReadChecked(BaseDatabase, QStringLiteral("UPR") + m_indoso + table, QString());
        const std::optional<QString> wyk = upr
            ? BaseParReadChecked(BaseDatabase, QStringLiteral("WYK") + m_indoso + table, QString())
            : std::nullopt;
        if (!wyk)
            return;
        // Caption, table and key field come from the fixed register groups.
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT %1, ? || ' / ' || nazwa FROM %2 ORDER BY nazwa COLLATE POLISH")
                .arg(keyField, table),
            { caption });
        for (; !rs.eof(); rs.moveNext()) {
            const QString id = RstToText(rs, keyField).toString();
            const QChar access = AccessOf(*upr, *wyk, id.toInt());
            vui::KelParamRow row;
            row.label = rs.value(1).toString();
            row.key = id;
            row.editor = QStringLiteral("COMBO");
            row.value = access.isNull() ? QVariant() : QVariant(QString(access));
            row.valueType = QStringLiteral("TEXT");
            row.tag = table;
            row.list = kAccessList;
            row.emptyText = kByRights;
            parDostep->addRow(row);
        }
        rs.close();
    });
    PointerDefault();
}

bool dlgBazaDostep::Zapisz()
{
    if (!UserAdminWriteCheck())
        return false;
    QList<AccessRow> rows;
    for (int i = 1; i < parDostep->rows(); ++i) {
        parDostep->setRow(i);
        rows << AccessRow { parDostep->tag(), parDostep->key(), parDostep->value() };
    }
    const QList<AccessLists> lists = AccessListsBuild(rows);
    // A list is never cut: half an item must not reach the register filters.
    for (const AccessLists &l : lists) {
        if (l.upr.size() > BaseParValueSize || l.wyk.size() > BaseParValueSize) {
            vui::msgBox(BazaDostepListTooLong, vui::Buttons::Ok, vui::Icon::Exclamation,
                vui::Answer::NoAnswer, QString(), this);
            return false;
        }
    }
    PointerHourglass();
    for (const AccessLists &l : lists)
        ZapiszPar(m_indoso, l.table, l.upr, l.wyk);
    PointerDefault();
    return true;
}

void dlgBazaDostep::ZapiszPar(
    const QString &code, const QString &table, const QString &upr, const QString &wyk)
{
    // Both keys are written, empty lists included, so a register set back to "(wg uprawnień)"
    // leaves both lists.
    BaseParSave(BaseDatabase, QStringLiteral("UPR") + code + table, upr);
    BaseParSave(BaseDatabase, QStringLiteral("WYK") + code + table, wyk);
}
