#pragma once
// What the windows and pavex-cli do with a library's result: a failure's box goes to the error
// sink, where the tests read it.
#include "i18n/error_box.h"

namespace pavex::testing {

// Shows the box of a failure, if it has one; whether the result is a success.
template <typename T, typename Code>
bool Shown(const Result<T, Code>& result)
{
    ReportFailure(result);
    return result.ok();
}

}  // namespace pavex::testing
