#include "common.h"
#include "platform/text/currency.h"
#include "sales_document/amounts.h"

using namespace salesdoc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::inputText(data, size);
    (void)vtext::Currency::parse(text);
    (void)parseQuantity(text);
    (void)parseAmountStrict(text);
    const auto amount = parseAmount(text);
    // An amount the grid accepted shows a text that reads back as an amount showing the same
    // text (the grid shows two decimals of the four kept). Amounts near the money type's limit,
    // which rounding to the grosz could push past it, are beyond any document.
    constexpr qint64 kLimit = 10'000'000'000'000LL * 10'000;
    if (amount && amount->raw() > -kLimit && amount->raw() < kLimit) {
        const QString shown = formatAmount(*amount);
        const auto again = parseAmount(shown);
        if (!again || formatAmount(*again) != shown)
            __builtin_trap();
    }
    return 0;
}
