#pragma once

#include <QByteArray>
#include <QStringList>

namespace velno {

// The local paths of a text/uri-list (RFC 2483), decoded byte for byte: the
// percent-escapes give the file name's bytes, which the file-name codec
// turns into a QString without loss. Comment lines, empty lines and URIs
// that are not file: URIs of this machine are skipped.
QStringList localPathsFromUriList(const QByteArray& uriList);

} // namespace velno
