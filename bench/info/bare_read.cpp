// trakola-bare-read LIST [THREADS]: for each path of LIST (one per line), open the file, read its
// first 4096 bytes, take its length, read its last 128 bytes, close it. The reference cost of an
// analysis that needs exactly these bytes. With THREADS (default 1), that many threads share the
// list, each taking the next unread path: the best the device gives for these reads when many are
// under way at once. Prints a checksum so that nothing is optimised away.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct Totals {
    std::atomic<unsigned long> sum{0};
    std::atomic<unsigned long> failed{0};
};

void readOne(const std::string &p, Totals &totals)
{
    char head[4096], tail[128];
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ++totals.failed;
        return;
    }
    const ssize_t h = ::read(fd, head, sizeof head);
    struct stat st;
    if (h > 0 && ::fstat(fd, &st) == 0 && st.st_size >= 128 &&
        ::pread(fd, tail, sizeof tail, st.st_size - 128) == 128)
        totals.sum += static_cast<unsigned char>(head[0]) + static_cast<unsigned char>(tail[0]) +
                      static_cast<unsigned long>(st.st_size);
    ::close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "Utilisation : trakola-bare-read LISTE [FILS]\n";
        return 2;
    }
    const int threads = argc == 3 ? std::atoi(argv[2]) : 1;
    if (threads < 1) {
        std::cerr << "trakola-bare-read : nombre de fils invalide\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            paths.push_back(line);
    Totals totals;
    if (threads == 1) {
        for (const std::string &p : paths)
            readOne(p, totals);
    } else {
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t i = next++; i < paths.size(); i = next++)
                    readOne(paths[i], totals);
            });
        for (std::thread &t : pool)
            t.join();
    }
    std::printf("%zu fichiers lus, %lu échecs, somme %lu\n", paths.size(), totals.failed.load(),
                totals.sum.load());
    return 0;
}
