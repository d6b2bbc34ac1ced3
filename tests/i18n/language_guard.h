#pragma once
#include "i18n/error_box.h"
#include "i18n/text_id.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts, not code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The interface language, the quiet flag and the error sink are process-wide: every test starts
// from English and puts them back.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pavex::SetLanguageName(QStringLiteral("English"));
        pavex::SetQuietMode(false);
        previousSink_ = pavex::SetErrorSink([this](const QString& box) { shown_.append(box); });
    }
    void TearDown() override
    {
        pavex::SetErrorSink(previousSink_);
        pavex::SetQuietMode(false);
        pavex::SetLanguageName(QStringLiteral("English"));
        pavex::SetProjectAddress(QString::fromLatin1(pavex::kDefaultProjectAddress));
    }

    QStringList shown_;

private:
    pavex::ErrorSink previousSink_;
};
