#pragma once
// The dictionaries of currencies, contractor and discount groups, own bank accounts, payment
// forms and terms, and accounting markers: each a description on the dictionary frame plus the
// few rules of its own.

#include "dictionaries/slownik.h"

class QLineEdit;

namespace slo {

// "Waluty": the symbol is turned into capitals when its box loses the focus.
class SloSWWAL : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWWAL(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void writeRow(dao::Recordset &rs, bool isNew) override;

private:
    QLineEdit *m_symbol = nullptr;
};

// "Grupy kontrahentów".
class SloSWGKO : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWGKO(QWidget *parent = nullptr);
};

// "Grupy rabatowe": three percentages, no bounds; an empty box writes Null.
class SloSWGRB : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWGRB(QWidget *parent = nullptr);
};

// "Rachunki bankowe [własne]": RachLk and RachBank are only read, never written.
class SloSWRCH : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWRCH(QWidget *parent = nullptr);
};

// "Formy płatności": two flags; a Null flag reads unticked and is saved as False.
class SloSWFPL : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWFPL(QWidget *parent = nullptr);
};

// "Terminy płatności": the key is a typed number of days, 0 to 32767.
class SloSWDNI : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWDNI(QWidget *parent = nullptr);

protected:
    QVariantList keyFromBoxes() const override;
    void writeRow(dao::Recordset &rs, bool isNew) override;
    void selectNewRow() override;
};

// The accounting markers of one program code of the suite ("FA" until UstawProgram sets another).
class SloSWWKS : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWWKS(QWidget *parent = nullptr);

    void UstawProgram(const QString &programCode, const QString &title) override;
    void BaseChange() override;
    QString programCode() const { return m_program; }

protected:
    QVariantList keyFromListValue(const QVariant &value) const override;
    QVariantList keyFromBoxes() const override;
    void writeRow(dao::Recordset &rs, bool isNew) override;
    void afterOdczyt(bool hasRow) override;

private:
    void setProgram(const QString &programCode);
    QString m_program = QStringLiteral("FA");
};

} // namespace slo
