// trakola-bare-read LIST: for each path of LIST (one per line), open the file, read its first 4096
// bytes, take its length, read its last 128 bytes, close it. The reference cost of an analysis that
// needs exactly these bytes. Prints a checksum so that nothing is optimised away.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "Utilisation : trakola-bare-read LISTE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            paths.push_back(line);
    unsigned long sum = 0, failed = 0;
    char head[4096], tail[128];
    for (const std::string &p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ++failed;
            continue;
        }
        const ssize_t h = ::read(fd, head, sizeof head);
        struct stat st;
        if (h > 0 && ::fstat(fd, &st) == 0 && st.st_size >= 128
            && ::pread(fd, tail, sizeof tail, st.st_size - 128) == 128)
            sum += static_cast<unsigned char>(head[0]) + static_cast<unsigned char>(tail[0]) + static_cast<unsigned long>(st.st_size);
        ::close(fd);
    }
    std::printf("%zu fichiers lus, %lu échecs, somme %lu\n", paths.size(), failed, sum);
    return 0;
}
