/*
 * Loads a byte range of a file into a shared in-memory block and turns such a block into a
 * decoder, logging each refusal with the path and the caller's name for the sound.
 * OpenSoundDecoder takes ReadFileRange's result directly, so a null block from a failed read
 * passes through without a second log line.
 */
#include "sound/FileRange.h"

#include "platform/Log.h"
#include "platform/ReadStream.h"

#include <limits>

TBlob ReadFileRange(std::string_view sjisPath, std::string_view what, int64_t offset,
                    int64_t size) {
    auto refuse = [&](const char* why) {
        LogRefusal(TLogCategory::Sound, sjisPath, what, why);
        return nullptr;
    };
    // An empty path returns null without a log line, unlike every other refusal here.
    if (sjisPath.empty())
        return nullptr;
    if (size <= 0 || size > std::numeric_limits<int>::max())
        return refuse("an empty or oversized range");
    std::optional<TReadStream> file = TReadStream::OpenFile(sjisPath);
    if (!file)
        return refuse("the file cannot be opened");
    TReadStream range = file->Range(offset, size);
    // Comparing the range's size with the size asked for is how a range that does not lie wholly
    // inside the file is caught.
    if (range.Size() != size)
        return refuse("the range does not lie inside the file");
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    if (!range.ReadExactly(bytes->data(), bytes->size()))
        return refuse("the range cannot be read");
    return bytes;
}

std::unique_ptr<TDecoder> OpenSoundDecoder(TBlob blob, std::string_view sjisPath,
                                           std::string_view what) {
    if (!blob)
        return nullptr;
    // The format is detected before the blob is moved into OpenDecoder, so the log line can tell
    // damaged data of a known format from data of no known format.
    const TSoundFormat format = DetectSoundFormat(TByteView(*blob));
    auto decoder = OpenDecoder(std::move(blob));
    if (!decoder)
        LogRefusal(TLogCategory::Sound, sjisPath, what,
                   format == TSoundFormat::Wave     ? "damaged or unsupported RIFF WAVE data"
                   : format == TSoundFormat::Vorbis ? "damaged or unsupported Ogg Vorbis data"
                                                    : "neither RIFF WAVE nor Ogg Vorbis data");
    return decoder;
}
