// subtitle-bench-gen CUES OUTPUT
// Writes a SubRip file of CUES cues (about 150 bytes each) with two lines of text drawn from a
// fixed word list, some of it accented or in italics, always the same for the same CUES.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// "the" appears twice, so it is drawn twice as often. Some words hold multi-byte UTF-8 characters,
// so byte lengths differ from character counts.
const char *const kWords[] = {
    "the",   "kitchen", "knife",  "slowly", "add",    "butter", "crème",  "brûlée", "whisk",
    "eggs",  "until",   "golden", "pour",   "over",   "the",    "sauce",  "jalapeño",
    "season", "with",   "salt",   "pepper", "fold",   "gently", "oven",   "minutes", "café",
    "bake",  "crispy",  "serve",  "warm",   "chopped", "onions", "garlic", "señor", "olive",
    "oil",   "simmer",  "stir",   "taste",  "fresh",  "basil",  "über",   "sweet",  "dough"};
constexpr int kWordCount = sizeof kWords / sizeof *kWords;

// Linear congruential step that wraps modulo 2^32 through unsigned overflow. It returns the upper
// 24 bits, because the low bits of such a generator repeat with short periods.
uint32_t next(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Adds words until the text reaches length bytes, so a line can overrun by up to one word. About
// one line in eight is then wrapped in italics tags, which makes it longer still.
std::string line(uint32_t &state, std::size_t length)
{
    std::string text;
    while (text.size() < length) {
        if (!text.empty())
            text += ' ';
        text += kWords[next(state) % kWordCount];
    }
    if (next(state) % 8 == 0)
        text = "<i>" + text + "</i>";
    return text;
}

// Example: 3723456 ms prints 01:02:03,456. Hours are not wrapped.
void writeTime(FILE *out, long millis)
{
    std::fprintf(out, "%02ld:%02ld:%02ld,%03ld", millis / 3600000, millis / 60000 % 60,
                 millis / 1000 % 60, millis % 1000);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CUES OUTPUT\n", argv[0]);
        return 2;
    }
    // atol gives 0 for text that is not a number, and the check below rejects that as cues <= 0.
    const long cues = std::atol(argv[1]);
    FILE *out = std::fopen(argv[2], "wb");
    if (!out || cues <= 0) {
        std::fprintf(stderr, "cannot write %s cues to %s\n", argv[1], argv[2]);
        return 1;
    }
    // A fixed seed, so the same CUES always gives the same draw sequence.
    uint32_t state = 42;
    for (long i = 0; i < cues; ++i) {
        // Cue i starts i seconds in, plus 0–199 ms, and lasts 600–799 ms. Its latest end,
        // i*1000+998, is still before the next cue's earliest start, so cues never overlap.
        const long start = i * 1000 + long(next(state) % 200);
        std::fprintf(out, "%ld\n", i + 1);
        writeTime(out, start);
        std::fputs(" --> ", out);
        writeTime(out, start + 600 + long(next(state) % 200));
        std::fprintf(out, "\n%s\n%s\n\n", line(state, 52).c_str(), line(state, 48).c_str());
    }
    // A failed close also exits with 1, since buffered writes can fail only when the file is
    // closed.
    return std::fclose(out) == 0 ? 0 : 1;
}
