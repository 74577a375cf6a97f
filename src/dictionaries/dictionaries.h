#pragma once
// The dictionary windows built on the frame (slownik.h): units of measure, calculation periods,
// product groups, VAT rates and statistical classifications. Each is the frame given its
// description and the few steps in which it differs.

#include "dictionaries/slownik.h"

namespace slo {

// "Jednostki miary": swjed, keyed by the typed symbol.
class SloSWJED : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWJED(QWidget *parent = nullptr);
};

// "Klasyfikacje statystyczne": swksp, keyed by the typed symbol.
class SloSWKSP : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWKSP(QWidget *parent = nullptr);
};

// "Stawki podatku VAT": swvat, keyed by the typed symbol, listed by the rate (lowest first).
// The rate box takes 0 to 100.
class SloSWVAT : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWVAT(QWidget *parent = nullptr);

protected:
    void afterNowy() override;
};

// "Okresy obliczeniowe": dboko, keyed by month and year; the list's value is the period text
// "5.2024". A new entry proposes the month after the latest period.
class SloDBOKO : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloDBOKO(QWidget *parent = nullptr);

    // The Polish name of the month 1 to 12; "" for any other number.
    static QString NazwaMiesiaca(int month);
    // Fills the month, year and name boxes with the period after the latest stored one (year
    // first, then month); nothing when the table is empty or unreadable.
    void NastepnyOkres();

protected:
    QVariantList keyFromListValue(const QVariant &value) const override;
    QVariantList keyFromBoxes() const override;
    void selectNewRow() override;
    void afterNowy() override;
    void afterOdczyt(bool hasRow) override;

private:
    void proposeName();
};

// "Grupy produktów": swgpr, numbered by the database.
class SloSWGPR : public DictionaryFrame {
    Q_OBJECT
public:
    explicit SloSWGPR(QWidget *parent = nullptr);

    // Restricts the window to goods groups: the kind combo offers "Towary" alone, the list shows
    // goods groups only and both edit flags are disabled.
    void UstawMagazyn() override;

protected:
    void loadExtra() override;
    void afterNowy() override;

private:
    void fillKinds();
    bool m_magazyn = false;
};

} // namespace slo
