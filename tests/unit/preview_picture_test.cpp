// The picture built into the program: what kind of GIF it is, read from its bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cstdint>

namespace {

struct GifFacts {
    std::string version;
    int width = 0, height = 0;
    int global_table_entries = 0;  // 0 without a global colour table
    int frames = 0;
    bool transparency = false;
    bool ends_with_trailer = false;
};

// Walks the blocks of a GIF file: header, screen descriptor, colour table, then extensions
// and images up to the trailer.
GifFacts read_gif(const QByteArray& bytes) {
    GifFacts f;
    const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 13) return f;
    f.version = bytes.left(6).toStdString();
    f.width = d[6] | d[7] << 8;
    f.height = d[8] | d[9] << 8;
    qsizetype i = 13;
    if (d[10] & 0x80) {
        f.global_table_entries = 2 << (d[10] & 7);
        i += 3 * f.global_table_entries;
    }
    auto skip_sub_blocks = [&] {
        while (i < n && d[i] != 0) i += d[i] + 1;
        ++i;
    };
    while (i < n) {
        if (d[i] == 0x3B) {
            f.ends_with_trailer = true;
            break;
        }
        if (d[i] == 0x21 && i + 1 < n) {
            // A graphic control extension's first data byte carries the transparency flag.
            if (d[i + 1] == 0xF9 && i + 3 < n && (d[i + 3] & 1)) f.transparency = true;
            i += 2;
            skip_sub_blocks();
        } else if (d[i] == 0x2C && i + 10 <= n) {
            ++f.frames;
            const std::uint8_t packed = d[i + 9];
            i += 10;
            if (packed & 0x80) i += 3 * (2 << (packed & 7));
            ++i;  // LZW minimum code size
            skip_sub_blocks();
        } else {
            break;
        }
    }
    return f;
}

}  // namespace

TEST(PreviewPicture, IsOneOpaqueFrameOf185By136WithAFull256ColourTable) {
    QFile file(QStringLiteral(":/preview/preview.gif"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the picture is built into the program";
    const QByteArray bytes = file.readAll();
    const GifFacts f = read_gif(bytes);
    EXPECT_EQ(f.version, "GIF89a");
    EXPECT_EQ(f.width, 185);
    EXPECT_EQ(f.height, 136);
    EXPECT_EQ(f.global_table_entries, 256);
    EXPECT_EQ(f.frames, 1);
    EXPECT_FALSE(f.transparency);
    EXPECT_TRUE(f.ends_with_trailer);

    const QImage decoded = QImage::fromData(bytes, "GIF");
    EXPECT_EQ(decoded.size(), QSize(185, 136)) << "the toolkit reads it";
    EXPECT_FALSE(decoded.hasAlphaChannel());
}
