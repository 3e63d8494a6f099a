#include "core/fs/replace_batch.h"

#include "core/fs/copy_temporary.h"
#include "core/fs/failure_text.h"
#include "core/utils/string_utils.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace bfs = boost::filesystem;
using utils::string_utils::shown_path;

bool file_archive::keep_old_version(const bfs::path& file, const bfs::path& copy, std::string& error, int& code)
{
    code = 0;
    if (mock_copy)
        return true;
    const auto fail = [&](const std::string& what, int system_code) {
        code = system_code;
        error = "Unable to keep the old version of " + shown_path(file.string()) + " as " + shown_path(copy.string())
            + ": " + with_reason(what, system_code);
        return false;
    };
    struct ::stat info;
    copy_failure failure;
    descriptor source(open_regular_file(file, info, failure));
    if (source.get() < 0)
        return fail(failure.what, failure.code);
    // Nothing is written for a name that can't be had; the rename below never takes one in use.
    struct ::stat taken;
    if (::lstat(copy.c_str(), &taken) == 0)
        return fail("the name is taken", 0);

    const copying_scope copying(*this);
    const bfs::path root = preparing_root_.empty() ? copy.parent_path() : preparing_root_;
    bfs::path temporary;
    // Named in the record after the row's own temporary: once this one is settled, the row's is the
    // one named last again.
    const auto settle = [&] {
        if (copies_ != nullptr && !temporary.empty())
            copies_->settled(temporary);
    };
    const int handle = create_copy_temporary(copy, temporary, copies_.get(), root);
    if (handle < 0) {
        const int made_code = errno;
        settle();
        if (copies_ != nullptr && copies_->error() != 0)
            return record_refused(error);
        return fail("cannot create the copy", made_code);
    }
    descriptor to(handle);
    bool record_lost = false;
    const auto record_in_place = [&] {
        record_lost = copies_ != nullptr && !copies_->stay_in_place();
        return !record_lost;
    };
    const auto abandon = [&](bool named_as_old_version, const std::string& what, int system_code) {
        to.reset();
        discard_temporary(temporary);
        settle();
        if (named_as_old_version && copies_ != nullptr && !copies_->take_back_old_version())
            record_lost = true;
        return record_lost ? record_refused(error) : fail(what, system_code);
    };
    // The file is replaced after this: the copy is whole on disk, its mark off, and named in the
    // record with the file, before it takes its name.
    if (!copy_content_and_times(source.get(), info, to.get(), failure, record_in_place))
        return abandon(false, failure.what, failure.code);
    report_copy_step(copy_step::written);
    if (::fdatasync(to.get()) != 0)
        return abandon(false, "cannot write the copy", errno);
    report_copy_step(copy_step::flushed);
    if (!record_in_place())
        return abandon(false, std::string(), 0);
    if (!merge_steps::ready_to_place(to.get(), info, failure))
        return abandon(false, failure.what, failure.code);
    // The file written, whatever name it has: after a kill, only it is ever taken for this copy.
    struct ::stat written;
    if (::fstat(to.get(), &written) != 0)
        return abandon(false, "cannot write the copy", errno);
    if (copies_ != nullptr && !copies_->add_old_version(copy, file, file_identity::of(written))) {
        record_lost = true;
        return abandon(false, std::string(), 0);
    }
    report_copy_step(copy_step::recorded);
    if (to.close() != 0)
        return abandon(true, "cannot write the copy", errno);
    bool temporary_left = false;
    static const std::string no_record;
    if (put_copy_beside(temporary, copy, temporary_left, copies_ != nullptr ? copies_->folder() : no_record) != 0) {
        const int placing_code = errno;
        return placing_code == EEXIST ? abandon(true, "the name is taken", 0)
                                      : abandon(true, "cannot create the copy", placing_code);
    }
    // A second name the file system would not take away stays named until it has gone.
    if (temporary_left && copies_ != nullptr)
        copies_->keep(temporary);
    settle();
    placed_old_version_ = copy;
    placed_old_version_written_ = file_identity::of(written);
    return true;
}

} // namespace fs
