#pragma once

#include <QString>

// What the app keeps under the user's home (settings, state, caches) is for the user alone:
// files 0600 in directories 0700, whatever the umask.
namespace PrivateFiles {
// Creates the directory (and missing parents) and makes it owner-only.
bool makeDirectory(const QString &directory);
// Makes the file's directory owner-only and the file 0600, creating it empty when missing, so a
// writer that replaces it later (QSaveFile, QSettings) keeps that mode.
bool prepareFile(const QString &file);
} // namespace PrivateFiles
