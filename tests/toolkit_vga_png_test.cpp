// PNG snapshots of the emulated VGA's framebuffer (built where libpng is).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>
#include "platform/vga.h"
#include "platform/vga_png.h"
#include "tests/cartella.h"

namespace {

// The first bytes of a file ("" when it does not open).
std::string inizio(const std::string& percorso)
{
    char dati[16] = {};
    FILE* f = std::fopen(percorso.c_str(), "rb");
    size_t n = f ? std::fread(dati, 1, sizeof dati, f) : 0;
    if (f)
        std::fclose(f);
    // Built with the length read, so zero bytes inside the data do not cut the string short.
    return std::string(dati, n);
}

// Opening for writing follows a symbolic link and empties its target, so a link must be removed
// before a file is written under its name.
void scrivi(const std::string& percorso, const char* testo)
{
    FILE* f = std::fopen(percorso.c_str(), "wb");
    std::fputs(testo, f);
    std::fclose(f);
}

// stat follows links, so a link whose target is missing counts as not existing.
bool esiste(const std::string& percorso)
{
    struct stat st;
    return stat(percorso.c_str(), &st) == 0;
}

// Reads an 8-bit RGB PNG back; empty when it is not one of 320 by 200.
std::vector<uint8_t> leggi_png(const std::string& percorso)
{
    // libpng wants the structure zeroed and its version set before the read begins.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, percorso.c_str()))
        return {};
    // The format must be set between the two read calls: it selects the conversion to three bytes
    // per pixel, and PNG_IMAGE_SIZE depends on it, giving 3 * 320 * 200 = 192000.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
    bool ok = img.width == 320 && img.height == 200 &&
              png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr);
    // Needed when the size check fails, because the finishing call that would release the reader
    // is then skipped.
    png_image_free(&img);
    return ok ? rgb : std::vector<uint8_t>{};
}

}  // namespace

TEST(ToolkitVga, SnapshotIsTheFramebufferThroughThePalette)
{
    cartella_provvisoria provvisoria;
    std::string dir = provvisoria.percorso;
    ASSERT_FALSE(dir.empty());
    vga_azzera();
    // Puts each palette index on the screen once, at column i and row i % 200: 200 goes to (200,0)
    // and 255 to (255,55). The other pixels stay 0.
    for (int i = 0; i < 256; i++)
        vga_memoria[i + 320 * (i % 200)] = static_cast<uint8_t>(i);
    std::string nome = dir + "/schermo.png";
    ASSERT_EQ(vga_salva_png(nome.c_str()), 1);
    std::vector<uint8_t> rgb = leggi_png(nome);
    ASSERT_EQ(rgb.size(), 3u * 320 * 200);
    for (int p = 0; p < 320 * 200; p++)
        for (int k = 0; k < 3; k++)
            ASSERT_EQ(rgb[3 * p + k], vga_tavolozza[vga_memoria[p]][k]) << "pixel " << p;
    EXPECT_FALSE(esiste(nome + ".tmp"));
    std::remove(nome.c_str());
    rmdir(dir.c_str());
}

// Names a fixed temporary would have taken: neither clobbered nor followed.
TEST(ToolkitVga, FilesBesideTheSnapshotAreLeftAlone)
{
    cartella_provvisoria provvisoria;
    const std::string& dir = provvisoria.percorso;
    std::string nome = dir + "/schermo.png";
    scrivi(dir + "/bersaglio", "bersaglio");
    // The target is relative, so it resolves inside the temporary folder.
    ASSERT_EQ(symlink("bersaglio", (nome + ".tmp").c_str()), 0);
    vga_azzera();
    ASSERT_EQ(vga_salva_png(nome.c_str()), 1);
    EXPECT_EQ(inizio(dir + "/bersaglio"), "bersaglio");
    // The link goes first, otherwise writing "mio" would pass through it and overwrite bersaglio.
    std::remove((nome + ".tmp").c_str());
    scrivi(nome + ".tmp", "mio");
    ASSERT_EQ(vga_salva_png(nome.c_str()), 1);
    EXPECT_EQ(inizio(nome + ".tmp"), "mio");
    // The first byte of a PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(inizio(nome).substr(1, 3), "PNG");
}

TEST(ToolkitVga, UnwritableNamesFailWithoutLeavingFiles)
{
    cartella_provvisoria provvisoria;
    std::string dir = provvisoria.percorso;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(vga_salva_png((dir + "/manca/x.png").c_str()), 0);
    EXPECT_EQ(vga_salva_png(dir.c_str()), 0);  // a directory
    EXPECT_EQ(vga_salva_png(""), 0);
    EXPECT_EQ(vga_salva_png(nullptr), 0);
    // This name would lie beside the folder, where the rmdir below could not notice it.
    EXPECT_FALSE(esiste(dir + ".tmp"));
    // rmdir refuses a folder that is not empty, so its success proves that the failed saves left
    // nothing inside.
    EXPECT_EQ(rmdir(dir.c_str()), 0) << "the directory is left empty";
}
