// Property lists and keyed archives, XML and binary: whatever the reader
// accepts, the writer writes back, and the archive reads back equal.
#include "platform/foundation/Archive.h"
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzSupport.h"


extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApplication(argc, argv, fuzz::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::optional<QVariant> read = platform::unarchiveData(bytes);
    // Bytes the reader rejects end the input with no check, so only values it accepts are tested.
    if (!read)
        return 0;
    const QByteArray archived = platform::archivedData(*read);
    fuzz::check(!archived.isEmpty(), "a value read from a list cannot be archived");
    const std::optional<QVariant> again = platform::unarchiveData(archived);
    fuzz::check(again.has_value(), "an archive just written cannot be read");
    // sameValue compares kind and value at every depth, with NaN equal to NaN, so a NaN read back
    // does not count as a change.
    fuzz::check(fuzz::sameValue(*read, *again), "the archive reads back different",
                fuzz::describe(*read) + QStringLiteral("\n-> ") + fuzz::describe(*again));
    // The XML writer must take any value the reader accepted, not only the archiver.
    fuzz::check(!platform::plistToBytes(*read, platform::PlistFormat::Xml).isEmpty(),
                "a value read from a list cannot be written as XML", fuzz::describe(*read));
    return 0;
}
