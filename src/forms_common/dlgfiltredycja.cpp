#include "forms_common/dlgfiltredycja.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "forms_common/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Definicja filtra");
const QString kConditionError = QStringLiteral("Błąd definicji warunku filtra");

void conditionMessage(const QString &text, QWidget *owner)
{
    vui::msgBox(text, vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer,
        kConditionError, owner);
}

vui::ListWindow *listOf(QWidget *w)
{
    return dynamic_cast<vui::ListWindow *>(w);
}

} // namespace

DlgFiltrEdycja::DlgFiltrEdycja(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("dlgFiltrEdycja"));
    setWindowTitle(kCaption);

    txtNazwa = new QLineEdit(this);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    txtNazwa->setMaxLength(50);
    lstWarunek = new vui::KelList(this);
    lstWarunek->setObjectName(QStringLiteral("lstWarunek"));
    fraWlas = new QGroupBox(QStringLiteral("Warunek filtra"), this);
    fraWlas->setObjectName(QStringLiteral("fraWlas"));
    cmbOperlog = new vui::KelCombo(fraWlas);
    cmbOperlog->setObjectName(QStringLiteral("cmbOperlog"));
    cmbKolumna = new vui::KelCombo(fraWlas);
    cmbKolumna->setObjectName(QStringLiteral("cmbKolumna"));
    cmbOperpor = new vui::KelCombo(fraWlas);
    cmbOperpor->setObjectName(QStringLiteral("cmbOperpor"));
    txtWartosc = new QLineEdit(fraWlas);
    txtWartosc->setObjectName(QStringLiteral("txtWartosc"));
    txtWartosc->setMaxLength(30);
    numWartosc = new vui::KelNumber(fraWlas);
    numWartosc->setObjectName(QStringLiteral("numWartosc"));
    numWartosc->setFormat(QStringLiteral("General Number"));
    datWartosc = new vui::KelDate(fraWlas);
    datWartosc->setObjectName(QStringLiteral("datWartosc"));
    datWartosc->setFieldName(QStringLiteral("Wartość")); // the label's buddy is the text box
    cmbWartosc = new vui::KelCombo(fraWlas);
    cmbWartosc->setObjectName(QStringLiteral("cmbWartosc"));
    cmdNowy = vui::button(this, "cmdNowy", QStringLiteral("&Nowy"));
    cmdDodaj = vui::button(this, "cmdDodaj", QStringLiteral("&Zapisz"));
    cmdDodaj->setEnabled(false);
    cmdUsun = vui::button(this, "cmdUsun", QStringLiteral("&Usuń"));
    cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("OK"));
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));

    // The four value boxes share one place.
    auto *valueBox = new QWidget(fraWlas);
    auto *values = new QHBoxLayout(valueBox);
    values->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w :
        std::initializer_list<QWidget *> { txtWartosc, numWartosc, datWartosc, cmbWartosc }) {
        values->addWidget(w);
        w->hide();
    }
    auto *frame = new QGridLayout(fraWlas);
    frame->addWidget(vui::label(fraWlas, nullptr, QStringLiteral("Oper. logiczny"), cmbOperlog), 0, 0);
    frame->addWidget(cmbOperlog, 0, 1);
    frame->addWidget(vui::label(fraWlas, nullptr, QStringLiteral("Kolumna"), cmbKolumna), 1, 0);
    frame->addWidget(cmbKolumna, 1, 1);
    frame->addWidget(vui::label(fraWlas, nullptr, QStringLiteral("Operator porówniania"), cmbOperpor), 2, 0);
    frame->addWidget(cmbOperpor, 2, 1);
    frame->addWidget(vui::label(fraWlas, nullptr, QStringLiteral("Wartość"), txtWartosc), 3, 0);
    frame->addWidget(valueBox, 3, 1);
    frame->setColumnStretch(1, 1);

    auto *conditionButtons = new QHBoxLayout;
    conditionButtons->addWidget(cmdNowy);
    conditionButtons->addWidget(cmdDodaj);
    conditionButtons->addWidget(cmdUsun);
    conditionButtons->addStretch();
    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch();
    closeButtons->addWidget(cmdZapisz);
    closeButtons->addWidget(cmdAnuluj);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vui::label(this, nullptr, QStringLiteral("Nazwa filtra"), txtNazwa));
    layout->addWidget(txtNazwa);
    layout->addWidget(vui::label(this, nullptr, QStringLiteral("Warunki filtra"), lstWarunek));
    layout->addWidget(lstWarunek, 1);
    layout->addWidget(fraWlas);
    layout->addLayout(conditionButtons);
    layout->addLayout(closeButtons);
    setMinimumSize(520, 460);

    connect(txtNazwa, &QLineEdit::textChanged, this, [this] { cmdZapisz->setEnabled(true); });
    connect(txtWartosc, &QLineEdit::textChanged, this, [this] { markChanged(true); });
    connect(cmbWartosc, &vui::KelCombo::valueChanged, this, [this] { markChanged(true); });
    connect(numWartosc, &vui::KelNumber::valueChanged, this, [this] { markChanged(true); });
    connect(datWartosc, &vui::KelDate::valueChanged, this, [this] { markChanged(true); });
    connect(cmbOperlog, &vui::KelCombo::valueChanged, this, [this] { markChanged(true); });
    connect(cmbOperpor, &vui::KelCombo::valueChanged, this, [this] {
        WartoscEnable();
        markChanged(true);
    });
    connect(cmbKolumna, &vui::KelCombo::valueChanged, this, &DlgFiltrEdycja::columnChosen);
    connect(lstWarunek, &vui::KelList::valueChanged, this, &DlgFiltrEdycja::showSelected);
    connect(cmdNowy, &QPushButton::clicked, this, &DlgFiltrEdycja::WarunekNowy);
    connect(cmdDodaj, &QPushButton::clicked, this, [this] { WarunekZapisz(); });
    connect(cmdUsun, &QPushButton::clicked, this, &DlgFiltrEdycja::WarunekUsun);
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (FiltrZapisz())
            QDialog::accept();
    });
    connect(cmdAnuluj, &QPushButton::clicked, this, &DlgFiltrEdycja::reject);

    // Load.
    cmbOperlog->AddEntry(QStringLiteral("And"), QStringLiteral("i (iloczyn)"));
    cmbOperlog->AddEntry(QStringLiteral("Or"), QStringLiteral("lub (suma)"));
    cmbOperlog->setValue(QStringLiteral("And"));
    PointerDefault();
}

// ---- the target ---------------------------------------------------------------------------------

QString DlgFiltrEdycja::section() const
{
    vui::ListWindow *list = listOf(m_target);
    return list ? list->RegSection() : QString();
}

const QStringList &DlgFiltrEdycja::pola()
{
    if (m_pola.isEmpty()) {
        if (vui::ListWindow *list = listOf(m_target)) {
            if (vui::QueryListModel *data = list->DataSource())
                m_pola = PolaSelect(data->recordSource());
        }
    }
    return m_pola;
}

dao::FieldType DlgFiltrEdycja::columnType(int column) const
{
    vui::ListWindow *list = listOf(m_target);
    vui::QueryListModel *data = list ? list->DataSource() : nullptr;
    return data ? data->fieldType(column) : dao::FieldType::Unknown;
}

int DlgFiltrEdycja::selectedCondition() const
{
    if (!lstWarunek->hasCurrent())
        return -1;
    const int i = lstWarunek->Value().toInt();
    return i >= 0 && i < m_conditions.size() ? i : -1;
}

int DlgFiltrEdycja::chosenColumn() const
{
    const QVariant v = cmbKolumna->Value();
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

void DlgFiltrEdycja::markChanged(bool condition)
{
    if (m_showing)
        return;
    if (condition)
        cmdDodaj->setEnabled(true);
    cmdZapisz->setEnabled(true);
}

QString DlgFiltrEdycja::lineOf(int position) const
{
    const FilterCondition &c = m_conditions.at(position);
    const QString head = QStringLiteral("%1.\t").arg(position + 1);
    if (c.kolumna.isEmpty() && c.operatorPorownania.isEmpty())
        return head + QStringLiteral("Nowy warunek...");
    return head
        + (c.operatorLogiczny.compare(QLatin1String("Or"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("lub ")
                : QStringLiteral("i "))
        + QStringLiteral("Kolumna[") + c.kolumna + QStringLiteral("] ")
        + OperatorOpis(c.operatorPorownania) + QLatin1Char(' ') + WartoscOpis(c.wartosc);
}

// ---- reading ------------------------------------------------------------------------------------

void DlgFiltrEdycja::Odczyt(const QString &opcja, QWidget *oknoKar, const QString &nazwaFiltra)
{
    m_target = oknoKar;
    m_showing = true;
    try {
        if (opcja != QLatin1String("Nowy")) {
            m_formerName = nazwaFiltra;
            txtNazwa->setText(nazwaFiltra);
            m_conditions = FilterRead(section(), nazwaFiltra);
        }
    } catch (const std::exception &) {
    }
    WarunkiRefresh();
    m_pola.clear();
    pola();
    cmbKolumna->setBlockClick(true);
    cmbKolumna->Clear();
    try {
        if (vui::ListWindow *list = listOf(m_target)) {
            if (vui::DataGrid *grid = list->grid()) {
                for (int c = 0; c < grid->columnCount(); ++c)
                    cmbKolumna->AddEntry(c, grid->columnCaption(c));
            }
        }
    } catch (const std::exception &) {
    }
    cmbKolumna->setBlockClick(false);
    m_showing = false;
    if (lstWarunek->entryCount() > 0) {
        lstWarunek->setListIndex(0);
    } else {
        cmdUsun->setEnabled(false);
        WarunekEnable(false);
    }
    cmdZapisz->setEnabled(false);
    cmdDodaj->setEnabled(false);
}

void DlgFiltrEdycja::WarunkiRefresh()
{
    const bool block = lstWarunek->blockClick();
    lstWarunek->setBlockClick(true);
    lstWarunek->Clear();
    for (int i = 0; i < m_conditions.size(); ++i)
        lstWarunek->AddEntry(i, lineOf(i));
    lstWarunek->setBlockClick(block);
}

// ---- showing a condition -----------------------------------------------------------------------

void DlgFiltrEdycja::showSelected()
{
    const int i = selectedCondition();
    if (i < 0)
        return;
    const FilterCondition c = m_conditions.at(i);
    const bool showing = m_showing;
    m_showing = true;
    // A caption of another window of the section (not among these columns) selects no column.
    if (!cmbKolumna->setText(c.kolumna))
        cmbKolumna->setValue(QVariant());
    cmbOperlog->setValue(c.operatorLogiczny.isEmpty() ? QStringLiteral("And") : c.operatorLogiczny);
    cmbOperpor->setValue(
        c.operatorPorownania.isEmpty() ? QVariant() : QVariant(c.operatorPorownania));
    WartoscEnable();
    WartoscPokaz(chosenColumn());
    m_showing = showing;
}

void DlgFiltrEdycja::columnChosen()
{
    const QVariant keep = cmbOperpor->Value();
    const int column = chosenColumn();
    if (column >= 0)
        UstawOperator(column);
    // The comparison stays when the new column offers it.
    if (!keep.isNull() && cmbOperpor->Exists(keep))
        cmbOperpor->setValue(keep);
    if (!m_showing)
        cmdDodaj->setEnabled(true);
}

void DlgFiltrEdycja::UstawOperator(int column)
{
    Trapped(kCaption + QStringLiteral(":UstawOperator"), [&] {
        vui::ListWindow *list = listOf(m_target);
        if (!list)
            throw vui::MissingMember(QStringLiteral("DataSource"));
        vui::QueryListModel *data = list->DataSource();
        if (!data || !data->isOpen())
            list->KarRefresh(false);
        for (QWidget *w :
            std::initializer_list<QWidget *> { txtWartosc, numWartosc, datWartosc, cmbWartosc })
            w->hide();
        const dao::FieldType type = columnType(column);
        const bool showing = m_showing;
        m_showing = true;
        cmbOperpor->setBlockClick(true);
        cmbOperpor->Clear();
        for (const QString &op : OperatorsForType(type))
            cmbOperpor->AddEntry(op, OperatorOpis(op));
        cmbOperpor->setBlockClick(false);
        QWidget *box = nullptr;
        switch (ValueKindOf(type)) {
        case FilterValueKind::Boolean:
            cmbOperpor->setValue(QStringLiteral("="));
            cmbWartosc->setBlockClick(true);
            cmbWartosc->Clear();
            cmbWartosc->AddEntry(QStringLiteral("True"), QStringLiteral("Tak"));
            cmbWartosc->AddEntry(QStringLiteral("False"), QStringLiteral("Nie"));
            cmbWartosc->setBlockClick(false);
            box = cmbWartosc;
            break;
        case FilterValueKind::Date:
            box = datWartosc;
            break;
        case FilterValueKind::Text:
            box = txtWartosc;
            break;
        case FilterValueKind::Number:
            box = numWartosc;
            break;
        }
        m_showing = showing;
        box->show();
        WartoscPokaz(column);
    });
}

void DlgFiltrEdycja::WartoscPokaz(int column)
{
    const bool showing = m_showing;
    m_showing = true;
    txtWartosc->clear();
    numWartosc->setValue(QVariant());
    datWartosc->setValue(QVariant());
    const int i = selectedCondition();
    if (i >= 0 && column >= 0) {
        const FilterCondition &c = m_conditions.at(i);
        const FilterValueKind kind = ValueKindOf(columnType(column));
        const QVariant v = WartoscValue(kind, c.wartosc);
        switch (kind) {
        case FilterValueKind::Boolean:
            cmbWartosc->setValue(v.isValid()
                    ? QVariant(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                    : QVariant());
            break;
        case FilterValueKind::Date:
            if (!OperatorIsToday(cmbOperpor->Value().toString()))
                datWartosc->setValue(v);
            break;
        case FilterValueKind::Text:
            txtWartosc->setText(v.toString());
            break;
        case FilterValueKind::Number:
            numWartosc->setValue(v);
            break;
        }
    }
    m_showing = showing;
}

void DlgFiltrEdycja::WartoscEnable()
{
    const QString op = cmbOperpor->Value().toString();
    const bool noValue = !op.isEmpty() && !OperatorTakesValue(op);
    if (noValue) {
        const bool showing = m_showing;
        m_showing = true;
        txtWartosc->clear();
        numWartosc->setValue(QVariant());
        datWartosc->setValue(QVariant());
        m_showing = showing;
    }
    for (QWidget *w : std::initializer_list<QWidget *> { txtWartosc, numWartosc, datWartosc })
        ControlEnable(w, !noValue);
}

void DlgFiltrEdycja::WarunekEnable(bool enable)
{
    for (QWidget *w : std::initializer_list<QWidget *> {
             cmbKolumna, cmbOperpor, cmbOperlog, txtWartosc, numWartosc, datWartosc, cmbWartosc })
        ControlEnable(w, enable);
}

// ---- conditions --------------------------------------------------------------------------------

void DlgFiltrEdycja::WarunekNowy()
{
    if (cmdDodaj->isEnabled() && !WarunekZapisz())
        return;
    try {
        WarunekEnable(true);
        m_conditions << FilterCondition();
        const int position = int(m_conditions.size()) - 1;
        lstWarunek->setBlockClick(true);
        lstWarunek->AddEntry(position, lineOf(position));
        lstWarunek->setBlockClick(false);
        lstWarunek->setListIndex(position);
        cmdUsun->setEnabled(true);
        cmbKolumna->setFocus();
        cmdDodaj->setEnabled(true);
    } catch (const std::exception &) {
    }
}

QString FiltrNumberRefusedText(const QString &column)
{
    return QStringLiteral("Kolumna „%1” przyjmuje tylko liczby. Wpisz liczbę w polu wartość.")
        .arg(column);
}

bool DlgFiltrEdycja::WarunekZapisz()
{
    if (lstWarunek->entryCount() == 0)
        return false;
    const int column = chosenColumn();
    if (column < 0) {
        conditionMessage(QStringLiteral("Wybierz kolumnę warunku filtru."), this);
        return false;
    }
    const QVariant opValue = cmbOperpor->Value();
    if (!opValue.isValid() || opValue.isNull() || opValue.toString().isEmpty()) {
        conditionMessage(QStringLiteral("Ustal operator porówniania warunku."), this);
        return false;
    }
    const QString op = opValue.toString();
    const FilterValueKind kind = ValueKindOf(columnType(column));
    // A typed date that does not exist is refused as such, not as a missing value.
    if (kind == FilterValueKind::Date && datWartosc->isEnabled() && OperatorTakesValue(op)
        && !datWartosc->checkValue())
        return false;
    // A date, and a Yes/No value, must be given unless the comparison takes none.
    const bool needsDate = kind == FilterValueKind::Date && datWartosc->isEnabled()
        && datWartosc->isNull() && OperatorTakesValue(op);
    const bool needsChoice = kind == FilterValueKind::Boolean && OperatorTakesValue(op)
        && cmbWartosc->Value().isNull();
    if (needsDate || needsChoice) {
        conditionMessage(QStringLiteral("Wprowadź dane do pola wartość."), this);
        if (needsDate)
            datWartosc->setFocus();
        else
            cmbWartosc->setFocus();
        return false;
    }
    // A number column takes a number: a typed text that is none ("-", ",") is refused, never
    // stored as 0. An empty box stays the 0 it always meant.
    if (kind == FilterValueKind::Number && OperatorTakesValue(op)
        && !numWartosc->text().trimmed().isEmpty()) {
        bool ok = false;
        if (!vui::KelNumber::parse(numWartosc->text(), &ok) || !ok) {
            conditionMessage(FiltrNumberRefusedText(cmbKolumna->Text()), this);
            numWartosc->setFocus();
            numWartosc->selectAll();
            return false;
        }
    }
    const int i = selectedCondition();
    if (i < 0)
        return false;
    FilterCondition &c = m_conditions[i];
    c.kolumna = cmbKolumna->Text();
    c.pole = pola().value(column);
    c.operatorPorownania = op;
    c.operatorOpisowy = OperatorOpis(op);
    const QVariant logical = cmbOperlog->Value();
    c.operatorLogiczny = logical.isNull() ? QStringLiteral("And") : logical.toString();
    QVariant value;
    switch (kind) {
    case FilterValueKind::Boolean:
        value = cmbWartosc->Value().isNull()
            ? QVariant()
            : QVariant(cmbWartosc->Value().toString() == QLatin1String("True"));
        break;
    case FilterValueKind::Date:
        value = datWartosc->Value();
        break;
    case FilterValueKind::Text:
        value = txtWartosc->text();
        break;
    case FilterValueKind::Number:
        if (numWartosc->isNull()) {
            const bool showing = m_showing;
            m_showing = true;
            numWartosc->setValue(0);
            m_showing = showing;
        }
        value = numWartosc->number();
        break;
    }
    c.wartosc = WartoscLiteral(kind, op, value);
    WarunkiRefresh();
    const bool showing = m_showing;
    m_showing = true;
    lstWarunek->setListIndex(i);
    m_showing = showing;
    cmdDodaj->setEnabled(false);
    cmdZapisz->setEnabled(true);
    return true;
}

void DlgFiltrEdycja::WarunekUsun()
{
    const int i = selectedCondition();
    if (i < 0)
        return;
    m_conditions.removeAt(i);
    WarunkiRefresh();
    if (lstWarunek->entryCount() > 0) {
        lstWarunek->setListIndex(0);
        showSelected();
        cmdDodaj->setEnabled(false);
    } else {
        cmdUsun->setEnabled(false);
        cmdDodaj->setEnabled(false);
        WarunekEnable(false);
    }
    // The condition leaves the store when the filter is saved.
    cmdZapisz->setEnabled(true);
}

// ---- saving -------------------------------------------------------------------------------------

bool DlgFiltrEdycja::FiltrZapisz()
{
    const QString name = txtNazwa->text();
    if (name.trimmed().isEmpty()) {
        vui::msgBox(QStringLiteral("Wprowadź nazwę filtra."), vui::Buttons::Ok,
            vui::Icon::Information, vui::Answer::NoAnswer, QStringLiteral("Błąd Zapisu filtra"),
            this);
        return false;
    }
    if (cmdDodaj->isEnabled() && !WarunekZapisz())
        return false;
    bool saved = false;
    try {
        saved = FilterSave(section(), name, m_formerName, m_conditions);
        // Without conditions the former filter is gone as well.
        m_formerName = saved ? name : QString();
    } catch (const std::exception &) {
    }
    return saved;
}

void DlgFiltrEdycja::reject()
{
    if (m_closing) {
        QDialog::reject();
        return;
    }
    if (!cmdZapisz->isEnabled()) {
        QDialog::reject();
        return;
    }
    const vui::Answer a = vui::msgBox(QStringLiteral("Dane filtra: ") + txtNazwa->text()
            + QStringLiteral(" zostały zmienione. Zapisać zmiany?"),
        vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::NoAnswer,
        QStringLiteral("Filtr"), this);
    if (a == vui::Answer::Yes) {
        if (FiltrZapisz())
            QDialog::accept();
    } else if (a == vui::Answer::No) {
        QDialog::reject();
    }
}

void DlgFiltrEdycja::closeEvent(QCloseEvent *event)
{
    // The close box closes without saving and without a question.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}
