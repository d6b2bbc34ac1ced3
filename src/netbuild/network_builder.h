#pragma once
// Turns a network source into a network file: resolves the names, derives the connection table
// and checks every invariant and limit of the file format. A refused source gives a message that
// starts with the path of the offending field, e.g. `lines[3].stops[5]: unknown station "Opera"`,
// and a code that callers decide by (BuildError in network_source.h).
#include "netbuild/image_writer.h"
#include "netbuild/network_source.h"

#include <QByteArray>

namespace pavex {

// The file's contents, before layout (tests look at the derived tables here).
Result<ImageContents, BuildError> BuildNetworkImage(const NetworkSource& source);
// The complete network file.
Result<QByteArray, BuildError> BuildNetworkFile(const NetworkSource& source);
// ParseNetworkSource, then BuildNetworkFile.
Result<QByteArray, BuildError> BuildNetworkFromJson(const QByteArray& json);

}  // namespace pavex
