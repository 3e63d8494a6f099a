#pragma once
// What the records of copies in flight in a folder name, for the walk and for a merge clearing a
// folder of leftovers: a temporary a record names belongs to a running process's copy, or is a
// leftover that could not be removed; neither is a user's file, nor theirs to remove. Safe to ask
// from several threads.

#include "core/fs/file_identity.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace fs {

class copies_in_flight {
public:
    explicit copies_in_flight(std::string folder);
    ~copies_in_flight();
    copies_in_flight(const copies_in_flight&) = delete;
    copies_in_flight& operator=(const copies_in_flight&) = delete;

    // Whether a record names `file`, found under `name`, a name of the temporaries' form. What
    // the records gained since they were last read is read first when none names it yet.
    bool names(const std::string& name, const file_identity& file);

private:
    struct record;

    bool named(const std::string& name, const file_identity& file) const;
    // Reads new records and new lines; false when there was nothing new.
    bool read_changes();

    std::mutex mutex_;
    std::string folder_;
    // By the record's path.
    std::map<std::string, std::unique_ptr<record>> records_;
};

} // namespace fs
