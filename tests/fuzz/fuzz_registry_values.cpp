// What the settings store makes of the bytes the registry hands back, for
// any bytes and sizes: the values read back into the settings record, and
// "InstallLocation" made into the install directory. Each result must be
// what a plain model of the rules gives, and nothing is read or written
// outside the bytes read, the record or the directory buffer.
//
// Input: bytes 0-1 the directory buffer's size (1..260); bytes 2-3 the
// size read of "InstallLocation" (0..599), followed by that many bytes,
// whose first byte's top bit chooses code page 932's lead bytes;
// then any number of value reads, each a byte choosing the value (of those
// a save writes), a byte giving the size read (0..32) and that many bytes. Sizes run short
// when the input ends.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include "common/run_state.h"
#include "settings/settings.h"
#include "support/settings_values.h"

namespace {

// The record as the model sees it: the fields of the values read back
// (ExpectedReadBackCount of them), in reading order, the numbers of 4 bytes
// and then the GUIDs of 16, each read from the value of its name. The other
// values a save writes are never read back.
static_assert(sizeof(SettingsRecord) == ExpectedRecordSize,
              "the record is the fields of the written-out list's read-back values, with no gaps");

// The model's field of a value: its place among the values read back, or
// 0 for a value that is not read back.
int ModelPlace(const char *name)
{
    const ExpectedValue *value = ExpectedValueNamed(name);
    return value ? value->LoadPlace : 0;
}

// Bytes in a heap block of exactly their size (never null, even when
// empty), so that reading or writing past them is caught.
struct Block {
    std::unique_ptr<char[]> Bytes;
    size_t Size;

    explicit Block(size_t size, char fill = 0) : Bytes(new char[size]), Size(size) { memset(Bytes.get(), fill, size); }
    char *Data() const { return Bytes.get(); }
};

struct Reader {
    const uint8_t *Data;
    size_t Left;

    unsigned Number(size_t bytes)
    {
        unsigned number = 0;
        for (size_t i = 0; i < bytes && Left > 0; ++i, ++Data, --Left)
            number |= (unsigned)*Data << (8 * i);
        return number;
    }

    // Up to size bytes, fewer when the input ends first.
    Block Bytes(size_t size)
    {
        Block bytes(size < Left ? size : Left);
        memcpy(bytes.Data(), Data, bytes.Size);
        Data += bytes.Size;
        Left -= bytes.Size;
        return bytes;
    }
};

// Code page 932's lead bytes, for the inputs that choose it: the model
// walks the text from its start, a lead byte and the byte after it one
// character.
int LeadByteOf932(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int NoLeadBytes(unsigned char)
{
    return 0;
}

bool ModelEndsInBackslash(const std::string &text, LeadByteTest isLeadByte)
{
    size_t last = 0;
    bool single = true;
    for (size_t at = 0; at < text.size(); at += single ? 1 : 2) {
        last = at;
        single = !(isLeadByte((unsigned char)text[at]) && at + 1 < text.size());
    }
    return !text.empty() && single && text[last] == '\\';
}

void CheckInstallDir(unsigned dirSize, const Block &value, LeadByteTest isLeadByte)
{
    // The model: the text ends at the first NUL or after the last byte
    // read, and gets a backslash unless its last character is one; empty
    // when there is no text, too long when that and a terminator do not
    // fit, and then named within the buffer: whole when it fits, else its
    // first and last bytes around "...".
    std::string text(value.Data(), strnlen(value.Data(), value.Size));
    std::string expected = text;
    if (!text.empty() && !ModelEndsInBackslash(text, isLeadByte))
        expected += '\\';
    InstallDirResult modelled = text.empty()                      ? INSTALL_DIR_EMPTY
                                : expected.size() + 1 <= dirSize ? INSTALL_DIR_TAKEN
                                                                  : INSTALL_DIR_TOO_LONG;

    Block dir(dirSize, '#');
    InstallDirResult result = InstallDirFromValue(dir.Data(), dirSize, value.Data(), (unsigned)value.Size, isLeadByte);
    if (result != modelled || memchr(dir.Data(), '\0', dirSize) == nullptr)
        __builtin_trap();
    std::string got(dir.Data());
    switch (result) {
    case INSTALL_DIR_EMPTY:
        if (!got.empty())
            __builtin_trap();
        break;
    case INSTALL_DIR_TAKEN:
        if (got != expected)
            __builtin_trap();
        break;
    case INSTALL_DIR_TOO_LONG: {
        if (text.size() < dirSize) {
            if (got != text)
                __builtin_trap();
            break;
        }
        // Some "..." in it has the text's first bytes before it and its
        // last bytes after it (the text may hold "..." of its own).
        bool named = dirSize <= 4;
        for (size_t marker = got.find("..."); !named && marker != std::string::npos;
             marker = got.find("...", marker + 1)) {
            size_t tail = got.size() - marker - 3;
            named = text.compare(0, marker, got, 0, marker) == 0 &&
                    text.compare(text.size() - tail, tail, got, marker + 3, tail) == 0;
        }
        if (!named)
            __builtin_trap();
        break;
    }
    }
}

void CheckValueRead(size_t index, const Block &bytes)
{
    uint8_t before[ExpectedRecordSize];
    memcpy(before, &Settings, ExpectedRecordSize);
    StoreReadValue(SettingsValues[index], bytes.Data(), bytes.Size);

    uint8_t expected[ExpectedRecordSize];
    memcpy(expected, before, ExpectedRecordSize);
    int place = ModelPlace(SettingsValues[index].Name);
    if (place != 0 && bytes.Size == ExpectedSize(LoadedValue(place)))
        memcpy(expected + ExpectedFieldOffset(place), bytes.Data(), bytes.Size);
    if (memcmp(expected, &Settings, ExpectedRecordSize) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader input = {data, size};
    unsigned dirSize = 1 + input.Number(2) % PathSize;
    unsigned valueSize = input.Number(2) % 600;
    // The top bit of the size's bytes chooses code page 932.
    LeadByteTest isLeadByte = (input.Left > 0 && (input.Data[0] & 0x80)) ? LeadByteOf932 : NoLeadBytes;
    CheckInstallDir(dirSize, input.Bytes(valueSize), isLeadByte);

    Settings = DefaultSettings;
    while (input.Left > 0) {
        size_t index = input.Number(1) % SettingsValueCount;
        size_t sizeRead = input.Number(1) % 33;
        CheckValueRead(index, input.Bytes(sizeRead));
    }
    return 0;
}
