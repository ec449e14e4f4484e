#pragma once

#include <string>
#include <vector>

// The zip archive of diagnostic files that feedback uploads and the settings mail attaches.
// One writer for both, so the two archives hold the same kind of content. Whatever lands
// here has already passed the log hygiene of the loggers (no password, token or page
// address is ever written to a log); the archive adds nothing of its own.
class DiagnosticArchive {
public:
    struct Entry {
        std::string path; // the file on disk
        std::string name; // its name inside the archive
    };

    // Every regular file under the folder, subfolders included, by its path relative to
    // the folder ("Sub/a.log"), sorted; none when the folder cannot be read.
    static std::vector<std::string> listFolder(const std::string& folder);

    // Creates (replacing) the archive at zipPath and adds each entry that is a readable
    // regular file; the others are skipped. False when the archive itself could not be
    // created or completed; nothing is added then.
    static bool write(const std::string& zipPath, const std::vector<Entry>& entries);
};
