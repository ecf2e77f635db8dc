// trakola-make-corpus OUTDIR [--files N] [--folders N]
//
// Writes a deterministic benchmark corpus of small MP3-like files: N files spread over N folders
// (grouped 25 to a parent folder), every file named *.mp3. The headers vary (MPEG-1/2/2.5, layers I
// to III, bit rates, sampling rates, channel modes, CRC, padding and flag bits), some files start
// with an ID3v2 prefix or junk, a few hold no valid header or are shorter than 4096 bytes, most end
// with an ID3v1 block (Windows-1252 text, genre 0..147 or 255, some with a track byte). Sizes go from
// about 3 KiB to about 40 KiB; only the first ~6 KiB and the tag are written, the rest is a hole.
//
// OUTDIR/corpus-files.txt lists the files (relative paths, one per line, generation order) and
// OUTDIR/corpus-done marks a finished corpus with its parameters: a second run with the same
// parameters returns at once; other parameters remove the old files (by that list) first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kGeneratorVersion = 1;

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next()
    { // splitmix64
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

const int kBitrates[2][4][16] = {
    // [mpeg1?][layer code][index] in kbit/s
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};
const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

const char *const kWords[] = {
    "Amour",   "Nuit",   "Soleil", "Été",  "Rivière", "Cœur",  "Mélodie", "Voyage",    "Chanson", "Étoile",
    "Lumière", "Océan",  "Ville",  "Rêve", "Forêt",   "Danse", "Hiver",   "Printemps", "Fenêtre", "Café",
    "Noël",    "Garçon", "Blues",  "Rock", "Jazz",    "Piano", "Guitare", "Señor",     "Straße",  "Déjà"};
const char *const kArtists[] = {"Les Étoiles",   "Zoé Martin",    "Orchestre Céleste", "The Night Owls",
                                "Jean-François", "Groupe Müller", "Ana Núñez",         "DJ Ça Va",
                                "Quatuor Ébène", "Hélène & Co"};

// UTF-8 to Windows-1252 for the few accented letters the word lists use ('?' otherwise).
std::string toCp1252(const std::string &utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        int len = (c >= 0xF0) ? 4 : (c >= 0xE0) ? 3 : 2;
        cp = c & (0xFF >> (len + 1));
        for (int k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += len;
        if (cp >= 0xA0 && cp <= 0xFF)
            out += char(cp);
        else if (cp == 0x153)
            out += char(0x9C); // œ
        else
            out += '?';
    }
    return out;
}

std::string field(const std::string &text, size_t width, char fill)
{
    std::string f = text.substr(0, width);
    f.resize(width, fill);
    return f;
}

std::string twoWords(Rng &r)
{
    std::string s = kWords[r.below(30)];
    s += ' ';
    s += kWords[r.below(30)];
    return s;
}

struct FileSpec {
    std::string head; // bytes written from offset 0
    std::string tail; // 128-byte tag block or empty
    int64_t size = 0;
};

// Frame length used to lay consecutive frames (the standard formula, only to make the files look
// like audio; the analyser under test has its own rules).
int frameLength(int version, int layer, int kbps, int rate, bool padding)
{
    if (rate == 0 || kbps == 0)
        return 0;
    const int br = kbps * 1000;
    if (layer == 3)
        return (12 * br / rate + (padding ? 1 : 0)) * 4;
    if (layer == 1 && version != 3)
        return 72 * br / rate + (padding ? 1 : 0);
    return 144 * br / rate + (padding ? 1 : 0);
}

FileSpec makeFile(uint64_t index)
{
    Rng r(0x7452414B4F4C41ull ^ (index * 0x100000001B3ull));
    FileSpec f;
    f.size = 3000 + r.below(38000);
    if (r.chance(1))
        f.size = 200 + r.below(3800); // too short for a header analysis
    const int kind = r.below(100);
    int version = 3, layer = 1; // MPEG-1 Layer III
    if (kind < 60) {
    } else if (kind < 75) {
        version = 2;
    } else if (kind < 80) {
        version = 0;
    } else if (kind < 90) {
        layer = 2;
    } else if (kind < 95) {
        layer = 3;
        version = r.chance(70) ? 3 : 2;
    } else {
        version = -1; // no valid header
    }

    std::string &h = f.head;
    if (r.chance(30)) { // ID3v2 prefix with a body of zeros and text
        const int body = 200 + r.below(2800);
        h += "ID3";
        h += char(3);
        h += char(0);
        h += char(0);
        h += char((body >> 21) & 0x7F);
        h += char((body >> 14) & 0x7F);
        h += char((body >> 7) & 0x7F);
        h += char(body & 0x7F);
        std::string frame = "TIT2" + std::string("\0\0\0\x20\0\0\0", 7) + toCp1252(twoWords(r));
        frame.resize(size_t(body), '\0');
        h += frame;
    } else if (r.chance(7)) { // junk before the first frame
        const int n = 1 + r.below(500);
        for (int i = 0; i < n; ++i)
            h += char(r.below(0xE0));
    }

    if (version < 0) {
        for (int i = 0; i < 6000; ++i)
            h += char(r.below(0x100) & 0x7F); // no 0xFF / 0x?F 0xFE sync pattern
    } else {
        const bool mpeg1 = version == 3;
        const int brIndex = 1 + r.below(14);
        const int rateIndex = r.below(3);
        const int mode = r.below(4);
        const bool crc = r.chance(20);
        const bool padding = r.chance(40);
        const bool priv = r.chance(5);
        const bool copyright = r.chance(15);
        const bool original = r.chance(60);
        const int emphasis = r.chance(90) ? 0 : r.below(4);
        const int modeExt = mode == 1 ? r.below(4) : 0;
        const unsigned char h1 = 0xE0 | (version << 3) | (layer << 1) | (crc ? 0 : 1);
        const unsigned char h2 = (brIndex << 4) | (rateIndex << 2) | (padding ? 2 : 0) | (priv ? 1 : 0);
        const unsigned char h3 =
            (mode << 6) | (modeExt << 4) | (copyright ? 8 : 0) | (original ? 4 : 0) | emphasis;
        int len = frameLength(version, layer, kBitrates[mpeg1][layer][brIndex], kRates[version][rateIndex],
                              padding);
        if (len < 24)
            len = 24;
        const size_t start = h.size();
        while (h.size() < start + 6000) {
            h += char(0xFF);
            h += char(h1);
            h += char(h2);
            h += char(h3);
            for (int i = 4; i < len; ++i)
                h += char(r.below(0x100) & 0x7F); // payload without false syncs
        }
    }

    if (r.chance(75)) {
        std::string t = "TAG";
        const char fill = r.chance(70) ? ' ' : '\0';
        t += field(toCp1252(twoWords(r)), 30, fill);
        t += field(toCp1252(kArtists[r.below(10)]), 30, fill);
        t += field(toCp1252(twoWords(r) + " " + std::to_string(index % 97)), 30, fill);
        t += field(std::to_string(1960 + r.below(64)), 4, ' ');
        if (r.chance(15)) { // ID3v1.1: NUL then a track number in the last byte
            std::string c = field(toCp1252(kWords[r.below(30)]), 28, '\0');
            c += '\0';
            c += char(1 + r.below(20));
            t += c;
        } else {
            t += field(r.chance(50) ? std::string() : toCp1252(twoWords(r)), 30, fill);
        }
        t += char(r.chance(5) ? 255 : r.below(148));
        f.tail = t;
    }
    if (int64_t(h.size()) + int64_t(f.tail.size()) > f.size)
        h.resize(size_t(f.size - int64_t(f.tail.size())));
    return f;
}

bool writeAll(int fd, const char *data, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t w = pwrite(fd, data, n, at);
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
        at += w;
    }
    return true;
}

bool writeFile(const fs::path &path, const FileSpec &f)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, f.head.data(), f.head.size(), 0) && ftruncate(fd, off_t(f.size)) == 0;
    if (ok && !f.tail.empty())
        ok = writeAll(fd, f.tail.data(), f.tail.size(), off_t(f.size - int64_t(f.tail.size())));
    return ::close(fd) == 0 && ok;
}

std::string folderName(int folder)
{
    const int parent = folder / 25, child = folder % 25;
    char buf[96];
    if (child % 7 == 3)
        std::snprintf(buf, sizeof buf, "Artiste %03d/Chansons d'été %02d", parent + 1, child + 1);
    else
        std::snprintf(buf, sizeof buf, "Artiste %03d/Album %02d", parent + 1, child + 1);
    return buf;
}

std::string fileName(uint64_t index, int inFolder)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02d - Piste %05llu.mp3", inFolder + 1, (unsigned long long)index);
    return buf;
}

int usage()
{
    std::cerr << "Utilisation : trakola-make-corpus DOSSIER [--files N] [--folders N]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    fs::path out;
    long files = 20000, folders = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--files" || a == "--folders") && i + 1 < argc) {
            char *end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < 1 || v > 10000000)
                return usage();
            (a == "--files" ? files : folders) = v;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();

    std::ostringstream params;
    params << "trakola-corpus version=" << kGeneratorVersion << " files=" << files << " folders=" << folders
           << "\n";
    const fs::path marker = out / "corpus-done", list = out / "corpus-files.txt";
    {
        std::ifstream m(marker);
        std::stringstream have;
        have << m.rdbuf();
        if (m && have.str() == params.str()) {
            std::cout << "Corpus déjà prêt : " << out.string() << " (" << files << " fichiers)\n";
            return 0;
        }
    }
    std::error_code ec;
    fs::remove(marker, ec);
    { // a corpus made with other parameters: remove its files and the folders they leave empty
        std::ifstream old(list);
        std::string rel;
        std::vector<fs::path> dirs;
        while (std::getline(old, rel)) {
            fs::remove(out / rel, ec);
            dirs.push_back((out / rel).parent_path());
        }
        for (const fs::path &d : dirs) {
            fs::remove(d, ec);               // only when empty
            fs::remove(d.parent_path(), ec); // idem
        }
    }
    fs::create_directories(out, ec);

    std::ofstream names(list, std::ios::trunc);
    for (long i = 0; i < files; ++i) {
        const int folder = int(i % folders);
        const fs::path dir = out / folderName(folder);
        if (i < folders)
            fs::create_directories(dir, ec);
        const std::string rel = folderName(folder) + "/" + fileName(uint64_t(i), int(i / folders));
        if (!writeFile(out / rel, makeFile(uint64_t(i)))) {
            std::cerr << "Écriture impossible : " << (out / rel).string() << " : " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        names << rel << "\n";
    }
    names.close();
    if (!names) {
        std::cerr << "Écriture impossible : " << list.string() << "\n";
        return 1;
    }
    std::ofstream(marker) << params.str();
    std::cout << "Corpus écrit : " << out.string() << " (" << files << " fichiers dans " << folders
              << " dossiers)\n";
    return 0;
}
