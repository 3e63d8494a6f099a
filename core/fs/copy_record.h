#pragma once
// The record of the copy temporaries a process has in flight, kept outside the trees it copies
// between: one plain file per process in a folder the caller names. A line names each folder the
// process copies into ("=" and its real path), and each temporary before it is created ("+" and
// its real path); "-" takes back a name that turned out taken. Before a temporary is created, the
// folder it goes into is noted (":", its device and inode, its real path) where the record doesn't
// have it yet, and the temporary is named once more after it: only that folder settles the
// temporary, not another one found at its path later. A file system without extended attributes
// keeps no mark, and a temporary is unmarked just before its rename; the record still names it, and
// is written again in its folder when it is no longer found at its path (deleted, its folder
// removed or renamed). An old version the Rename rule keeps of a file is named with that file just
// before it takes its name, and with the file written as it, the only one ever taken for it. A process holds a lock on its record while it lives: a comparison removes
// only what a process no longer running left behind, and leaves a running one's temporaries alone.
// Every call is safe beside the others from any thread: a batch's flushing threads look at it
// while the thread renaming the copies keeps those it can't remove. Nothing here throws.

#include "core/fs/file_content.h"
#include "core/fs/file_identity.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fs {

class record_place_watch;

class copy_record {
public:
    // What removing the leftovers of processes no longer running did.
    struct leftovers {
        // Temporaries removed, by the folder they were in.
        std::map<std::string, std::size_t> removed;
        // Old versions of files the merge never replaced, by their folder.
        std::map<std::string, std::size_t> old_versions_removed;
    };

    // The record's file is made in `folder` at the first temporary.
    explicit copy_record(std::string folder);
    // The record goes with the process, unless it still names a temporary that could not be
    // removed: the next comparison of another process removes that one.
    ~copy_record();
    copy_record(const copy_record&) = delete;
    copy_record& operator=(const copy_record&) = delete;

    // Whether temporaries can be named now: the record is open or can be made. False with
    // `failure()` telling why.
    bool usable();
    // Names `temporary`, to be created below `root`, the folder of the tree it is copied into, and
    // notes its folder in the same write where it is there and not noted yet: the row that copies
    // it makes nothing before the record has all it needs. A folder not made yet is noted once it
    // is (`note_folder`). False when the record can't take the lines (`failure()` tells why): no
    // temporary may then be made.
    bool add(const boost::filesystem::path& temporary, const boost::filesystem::path& root);
    // Notes `folder`, found now, as the folder the temporary named last is made in, where the
    // record doesn't have it so. False when the record can't take the line (`failure()` tells
    // why): the temporary may not be made.
    bool note_folder(const file_identity& folder);
    // The same just before the temporary is made, `unnamed` being the status of the unnamed file it
    // will be, where there is one: a note of a folder on that file's drive stands (another drive
    // at the folder's path is noted anew); otherwise the folder is looked at now.
    bool note_folder(const struct ::stat* unnamed);
    // The temporary named last has been created: from now on it is settled once it is in place or
    // gone. Before, it is always named, whatever is found at its path.
    void made();
    // Whether the record is still the file found at its path; one that is not is written again in
    // its folder, with every entry not settled. Cheap while nothing happened to the record's file
    // or the folders on its path, so asked before a temporary is made, between the chunks of its
    // copy, and before its mark comes off or it is renamed. False when it can't be written again
    // (`failure()` tells why): no temporary may be left without a record naming it.
    bool stay_in_place();
    // Takes back the temporary named last: its name turned out taken, or it was never made, and
    // the record never names someone else's file. False when it can't (`failure()` tells why).
    bool take_back();
    // The temporary named last is in place, gone or kept: the one named before it (a row's own, named
    // before the old version its rule keeps) is the one named last again.
    void settled(const boost::filesystem::path& temporary);
    // Names `copy`, an old version kept of `target`, written as the file `written`, before it takes
    // its name: after a kill, a comparison removes that file while `target` still holds the same
    // bytes and time (never replaced), and keeps it where `target` was replaced, being then the only
    // copy of what it held; another file at its name is never touched. False when the record can't
    // take the lines (`failure()` tells why): the copy may not take its name.
    bool add_old_version(const boost::filesystem::path& copy, const boost::filesystem::path& target,
                         const file_identity& written);
    // Takes back the old version named last: its name turned out taken.
    bool take_back_old_version();
    // A temporary that could neither take its target's place nor be removed: the record names it
    // until it has gone.
    void keep(const boost::filesystem::path& temporary);
    // Forgets the temporaries and old versions named so far, but the temporaries kept and the old
    // version `pending_old_version`, whose file is not replaced yet: each other temporary is in
    // place or gone, and each other old version's file replaced or its row given up.
    void clear(const boost::filesystem::path& pending_old_version = boost::filesystem::path());
    // What the record holds now, in bytes.
    std::size_t size() const;
    const std::string& folder() const { return folder_; }
    // The system's error code of the last call, 0 when it succeeded, and the error line of one that
    // failed; once the record is lost for good, that loss's.
    int error() const;
    std::string failure() const;

    // Removes the temporaries named by the records in `folder` of processes no longer running,
    // then each record whose temporaries are all settled. One whose folder is away (a drive
    // unplugged), or is another folder than the one it was made in (another drive at its path),
    // waits in its record for the folder's return; a line that names nothing this program would
    // have made keeps the record for a person to look at.
    static leftovers remove_leftovers(const std::string& folder);

private:
    struct entry {
        std::string root;
        std::string path;
        // The folder it was made in, once noted.
        bool noted { false };
        file_identity folder;
        // Created; until then nothing at its path is its temporary.
        bool made { false };
        // Where its first line starts in the record.
        std::size_t line_at { 0 };
    };
    struct kept_version {
        std::string root;
        std::string copy;
        std::string target;
        file_identity written;
        std::size_t line_at { 0 };
    };
    // The lines naming entries and old versions again, as `name_again` makes them, and what they
    // declare and note.
    struct naming {
        std::string lines;
        std::vector<entry> entries;
        std::vector<std::size_t> versions_at;
        std::vector<std::string> roots;
        std::map<std::string, file_identity, std::less<>> noted;
    };


    // What the calls of the same names do, `mutex_` held: `look` is the look at the record's path
    // that `stay_in_place` makes unless the record is `quiet`, nothing having happened to it.
    bool usable_locked();
    bool quiet() const;
    bool look();
    // Writes a new record naming every entry, in place of the one it holds, if any.
    bool open();
    // The lines naming `entries` and `versions`, to be written at `at`, each root and folder declared
    // where `roots` and `noted` don't have it yet; `named_again` takes them as written.
    naming name_again(const std::vector<entry*>& entries, const std::vector<kept_version*>& versions, std::size_t at,
                      std::vector<std::string> roots, std::map<std::string, file_identity, std::less<>> noted) const;
    void named_again(naming& again, const std::vector<entry*>& entries, const std::vector<kept_version*>& versions);
    // A record lost from its path is written again, naming every entry not settled.
    bool write_again();
    bool append(const std::string& lines);
    // Takes back `path`, named by the lines from `line_at`; where no line can be added, the record
    // is cut back there, and what it names after those lines is named again.
    bool withdraw(const std::string& path, std::size_t line_at);
    // Writes the note of `found` for the temporary named last.
    bool write_note(const file_identity& found);
    bool fail(int code);
    // Drops the kept temporaries that have gone since.
    void settle_kept();
    // `folder`'s real path, worked out once until the record is cleared.
    const std::string& real_folder(const std::string& folder);
    std::string real_path(const boost::filesystem::path& temporary);

    std::string folder_;
    std::string path_;
    descriptor record_ { -1 };
    // The record's file as made, to tell whether its path still leads to it.
    file_identity identity_;
    // Tells when the record's path needs looking at: always, while it is not `watching_`.
    std::unique_ptr<record_place_watch> watch_;
    std::atomic<bool> watching_ { false };
    // Something happened to it, or it was found away from its path and not written again yet: it
    // is looked at, each time until it is in place.
    std::atomic<bool> suspect_ { false };
    // Held by every call but the lock-free look of `stay_in_place`.
    mutable std::mutex mutex_;
    // The error that kept it from being written again, until the record is cleared: the merge
    // stops, and threads waiting to look don't try again.
    int unmendable_ { 0 };
    std::size_t size_ { 0 };
    // What it held when made: the temporaries it carried over.
    std::size_t opened_size_ { 0 };
    // Roots declared in the record so far, and the folders noted, by real path.
    std::vector<std::string> roots_;
    std::map<std::string, file_identity, std::less<>> noted_;
    // Named since the record was last cleared, not taken back: each is in flight, in place or gone.
    std::vector<entry> named_;
    // A line written only in part that could not be cut off: the next write cuts it first.
    bool cut_short_ { false };
    int error_ { 0 };
    std::map<std::string, std::string> real_folders_;
    std::vector<entry> kept_;
    std::vector<kept_version> old_versions_;
};

} // namespace fs
