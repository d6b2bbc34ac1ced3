#pragma once
// Turns a network source into a network file: resolves the names, derives the connection table
// and checks every invariant and limit of the file format. A refused source gives a message that
// starts with the path of the offending field, e.g. `lines[3].stops[5]: unknown station "Opera"`.
#include "netbuild/image_writer.h"
#include "netbuild/network_source.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace pavex {

// The file's contents, before layout (tests look at the derived tables here).
std::optional<ImageContents> BuildNetworkImage(const NetworkSource& source, QString* error);
// The complete network file.
std::optional<QByteArray> BuildNetworkFile(const NetworkSource& source, QString* error);
// ParseNetworkSource, then BuildNetworkFile.
std::optional<QByteArray> BuildNetworkFromJson(const QByteArray& json, QString* error);

}  // namespace pavex
