#pragma once
// Tells, without a path lookup, whether anything may have happened to the record of copies in
// flight (its file deleted or renamed) or to a folder on its path (removed, renamed) since it was
// last asked: each copy asks, and a whole path looked up each time cost a tenth of a merge of small
// files on a fast volume. An event only sends the record to look at its path; the look decides.

#include "core/fs/file_content.h"

#include <string>
#include <vector>

namespace fs {

class record_place_watch {
public:
    record_place_watch();
    record_place_watch(const record_place_watch&) = delete;
    record_place_watch& operator=(const record_place_watch&) = delete;

    // Follows the record's file at `record`, and with `folders` its folder and each one above it,
    // in place of what it followed. False where the system gives no watch (too many in use), and
    // where a folder on the path is a link: a watch would follow the link to the folder it leads
    // to now and miss the link pointed elsewhere.
    bool follow(const std::string& record, const std::string& folder, bool folders);
    // Whether events wait, without taking them: a thread that took one would have to see it
    // through, and the lock-free look of another thread would miss it. Safe from any thread.
    bool pending() const;
    // Takes the events that wait, before the path is looked at.
    void drain();

private:
    descriptor events_;
    int record_watch_ { -1 };
    std::vector<int> folder_watches_;
};

} // namespace fs
