#pragma once
// The keyed scramble of user passwords as every program of the suite stores them in dboso.haslo.
// The stored form is shared with the other programs, so it is reproduced character for character,
// including the run time's pseudo-random sequence it is drawn from.

#include <QString>

// The classic BASIC run time's generator: a 24-bit linear congruential rule, Rnd and Randomize.
class BasicRandom {
public:
    // Rnd(x): x > 0 draws the next number, x = 0 repeats the last, x < 0 restarts from x alone.
    float rnd(float x = 1.0f);
    // Randomize n: mixes the number into the current state.
    void randomize(double n);

private:
    quint32 m_seed = 0x50000;
};

// The character that ends the scrambled text: code 150 of Windows-1250, the en dash.
inline constexpr QChar ScrambleEndMark = QChar(0x2013);

qint32 TextKeySeed(const QString &key);
// The characters of text the scramble keeps (printable ones, codes 32 to 126 of Windows-1250), in
// their order: a password is stored, and must be compared, as this.
QString ScrambleKept(const QString &text);
QString TextEncrypt(const QString &key, const QString &text, int length);
QString TextDecrypt(const QString &key, const QString &stored);

// The installation's 14-character key (a setting of the suite, shared by every program that uses
// one database).
QString ScrambleKey();
inline const QString ScrambleKeyValueName = QStringLiteral("Klucz hasel");
inline const QString ScrambleKeyDefault = QStringLiteral("v7k2m9p4x1q8z3");
