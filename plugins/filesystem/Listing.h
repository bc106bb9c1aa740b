#pragma once

#include "contract/Error.h"
#include "contract/iPC.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace zaltor::fs {

// A text for the user kept in English with its values, so a listing made on a worker thread is put
// into the user's language only on the connection's thread, which alone may reach the host. A
// system's error text is no English template and is taken as it is.
struct ListingText
{
    QString text;
    QVariantList values;
    bool translate = true;
    // A failure that leaves its element out rather than fails: a link on its way puts it outside
    // the location (see Error::LeftOut).
    bool leftOut = false;
    // A failure that found the location gone from its place (see Error::LocationGone).
    bool gone = false;
};

// Throws the failure the text tells, in the words made of it on the connection's thread.
[[noreturn]] inline void fail(const ListingText &failure, const QString &made)
{
    throw Error(failure.leftOut ? Error::LeftOut : failure.gone ? Error::LocationGone : Error::EngineError, made);
}

// A failure of a listing, thrown where it happens and kept in the listing.
struct ListingFailure : std::exception
{
    explicit ListingFailure(ListingText failure)
        : text(std::move(failure))
    {}
    const char *what() const noexcept override { return "listing failed"; }

    ListingText text;
};

// Runs work on the connection's thread: a ListingFailure it throws is thrown again as the Error it
// tells, in the words localize(text, values) makes of it.
template <typename Localize, typename Work> auto inWords(const Localize &localize, Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const ListingFailure &failure) {
        const ListingText &text = failure.text;
        fail(text, text.translate ? localize(text.text, text.values) : text.text);
    }
}

// A folder's files or subfolders as one reading found them, with the lines the reading logs and
// its failure: a plain value, made on any thread and handed to the engine on the connection's.
template <typename Records> struct Listing
{
    Records records; // none when the reading failed
    std::vector<std::pair<ListingText, qint32>> lines;
    std::optional<ListingText> failure;
    // The device the folder lay on; 0 where it does not exist.
    quint64 device = 0;
    // The thread that made the records: their memory lies in its allocator.
    std::thread::id madeOn;
};

using FileListing = Listing<cpFilesPtr>;
using FolderListing = Listing<cpFoldersPtr>;

} // namespace zaltor::fs
