/*
 * Converts network text between code pages and UTF-16 with ICU, and settles which converter name
 * applies to a network. A process-wide override string wins whenever it is not empty; otherwise
 * the type index picks the name. A converter is opened and closed within each call, so the
 * override is the only state kept between calls. Decoding falls back to Latin-1 when ICU fails,
 * whereas encoding returns false.
 */
#include "network/code_page.h"

#include <unicode/ucnv.h>

#include <vector>

namespace pavex {

namespace {

QString& OverrideSlot()
{
    static QString value;
    return value;
}

UConverter* OpenConverter(const char* name, bool strictEncode)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // ICU by default writes a substitution character for text the code page lacks. The stop
    // callback makes that an error instead, which is how EncodeCodePage learns of it.
    if (strictEncode) {
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
    }
    return converter;
}

}  // namespace

const char* CodePageForNetworkType(uint8_t typeIndex)
{
    switch (typeIndex) {
    case 4:
        return "windows-1251";
    case 5:
        return "windows-1253";
    case 6:
        return "windows-949";
    case 7:
        return "windows-950";
    case 8:
        return "windows-936";
    case 9:
        return "windows-932";
    case 10:
        return "windows-874";
    default:
        return "windows-1252";  // Standard, Ascii 128, Unicode, Nordic sort, unknown
    }
}

QByteArray CodePageForNetwork(uint8_t typeIndex)
{
    const QString& chosen = OverrideSlot();
    return chosen.isEmpty() ? QByteArray(CodePageForNetworkType(typeIndex)) : chosen.toLatin1();
}

void SetCodePageOverride(const QString& codePage)
{
    OverrideSlot() = codePage.trimmed();
}
QString CodePageOverride()
{
    return OverrideSlot();
}

bool IsKnownCodePage(const QString& codePage)
{
    const QByteArray name = codePage.toLatin1();
    UConverter* converter = OpenConverter(name.constData(), false);
    if (!converter) {
        return false;
    }
    ucnv_close(converter);
    return true;
}

QString DecodeCodePage(QByteArrayView bytes, const char* codePage)
{
    if (bytes.isEmpty()) {
        return {};
    }
    UConverter* converter = OpenConverter(codePage, false);
    if (!converter) {
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    // Two UTF-16 units per byte plus two, so 3 bytes get room for 8 units. Should that not do, ICU
    // sets a failure status and the text is read as Latin-1.
    std::vector<UChar> buffer(static_cast<size_t>(bytes.size()) * 2 + 2);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, buffer.data(), int32_t(buffer.size()),
                                         bytes.data(), int32_t(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

bool EncodeCodePage(const QString& text, const char* codePage, QByteArray& out)
{
    out.clear();
    if (text.isEmpty()) {
        return true;
    }
    UConverter* converter = OpenConverter(codePage, true);
    if (!converter) {
        return false;
    }
    // Four bytes per UTF-16 unit plus four: 3 units get 16 bytes. The result is copied to the
    // caller only after success, so a failure leaves it empty.
    std::vector<char> buffer(static_cast<size_t>(text.size()) * 4 + 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, buffer.data(), int32_t(buffer.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()),
                                           int32_t(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        return false;
    }
    out = QByteArray(buffer.data(), length);
    return true;
}

}  // namespace pavex
