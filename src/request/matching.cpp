/*
 * Decomposes station texts and compares them through ICU. CompareStationTexts asks one collator,
 * built on first use and kept until the program ends, while FoldComposite prepares a text without
 * it. When ICU cannot be set up, both fall back to plain Qt string operations, so a result still
 * comes back.
 */
#include "request/matching.h"

#include <unicode/ucol.h>
#include <unicode/unorm2.h>

#include <memory>
#include <vector>

namespace pavex {

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// One collator for the whole program: primary strength ignores case, accents and width; shifting
// every variable character up to the currency symbols ignores spaces, punctuation and symbols.
UCollator* Collator()
{
    static const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("en_US", &status);
        if (U_FAILURE(status) || !c) {
            // ICU calls return at once while status holds a failure, so it is reset before the
            // second attempt.
            status = U_ZERO_ERROR;
            c = ucol_open("", &status);
        }
        if (c) {
            status = U_ZERO_ERROR;
            ucol_setStrength(c, UCOL_PRIMARY);
            ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
            ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
            ucol_setMaxVariable(c, UCOL_REORDER_CODE_CURRENCY, &status);
        }
        return std::unique_ptr<UCollator, CollatorCloser>(c);
    }();
    return collator.get();
}

// The pointer belongs to text and holds only while text lives unchanged.
const UChar* Units(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

}  // namespace

QString FoldComposite(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status) || !nfd) {
        return text.left(kFoldBufferSize);
    }
    // One UTF-16 unit decomposes into at most four; the extra 16 give even an empty text a real
    // buffer.
    std::vector<UChar> buffer(static_cast<size_t>(text.size()) * 4 + 16);
    status = U_ZERO_ERROR;
    const int32_t length =
        unorm2_normalize(nfd, Units(text), static_cast<int32_t>(text.size()), buffer.data(),
                         static_cast<int32_t>(buffer.size()), &status);
    if (U_FAILURE(status)) {
        return text.left(kFoldBufferSize);
    }
    QString folded(reinterpret_cast<const QChar*>(buffer.data()), length);
    // The cut counts decomposed units: 300 precomposed "é" become 600 units, of which 500, or 250
    // letters, stay.
    return folded.left(kFoldBufferSize);
}

int CompareStationTexts(const QString& a, const QString& b)
{
    UCollator* collator = Collator();
    if (!collator) {
        return QString::compare(a, b, Qt::CaseInsensitive);
    }
    return ucol_strcoll(collator, Units(a), static_cast<int32_t>(a.size()), Units(b),
                        static_cast<int32_t>(b.size()));
}

}  // namespace pavex
