#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Parallelo.h"

namespace {

struct FiliRipristinati
{
    int prima = parallelo::FiliMassimi();
    ~FiliRipristinati() { parallelo::ImpostaFiliMassimi(prima); }
};

TEST(Parallelo, OgniBloccoUnaVoltaConFiliDistinti)
{
    FiliRipristinati r;
    parallelo::ImpostaFiliMassimi(4);
    for (int blocchi : {1, 3, 4, 1000}) {
        std::vector<std::atomic<int>> fatti(static_cast<size_t>(blocchi));
        std::atomic<int> filoFuori{0};
        parallelo::PerBlocchi(blocchi, 4, [&](int b, int filo) {
            if (filo < 0 || filo >= 4) filoFuori++;
            fatti[static_cast<size_t>(b)]++;
        });
        for (auto& f : fatti) EXPECT_EQ(f.load(), 1) << blocchi;
        EXPECT_EQ(filoFuori.load(), 0);
    }
}

TEST(Parallelo, UnFiloSulChiamanteEAnnidatiSulProprio)
{
    FiliRipristinati r;
    parallelo::ImpostaFiliMassimi(1);
    const std::thread::id io = std::this_thread::get_id();
    std::atomic<int> altrove{0};
    parallelo::PerBlocchi(50, 8, [&](int, int filo) {
        if (std::this_thread::get_id() != io || filo != 0) altrove++;
    });
    EXPECT_EQ(altrove.load(), 0);

    parallelo::ImpostaFiliMassimi(4);
    std::atomic<int> interni{0}, fuoriFilo{0};
    parallelo::PerBlocchi(8, 4, [&](int, int) {
        const std::thread::id qui = std::this_thread::get_id();
        parallelo::PerBlocchi(10, 4, [&](int, int filo) {
            if (std::this_thread::get_id() != qui || filo != 0) fuoriFilo++;
            interni++;
        });
    });
    EXPECT_EQ(interni.load(), 80);
    EXPECT_EQ(fuoriFilo.load(), 0);
}

TEST(Parallelo, EccezioneDiUnBloccoAlChiamanteEPoiDiNuovoUsabile)
{
    FiliRipristinati r;
    parallelo::ImpostaFiliMassimi(4);
    EXPECT_THROW(parallelo::PerBlocchi(100, 4,
                                       [&](int b, int) {
                                           if (b == 37) throw std::runtime_error("blocco");
                                       }),
                 std::runtime_error);
    std::atomic<int> conti{0};
    parallelo::PerBlocchi(100, 4, [&](int, int) { conti++; });
    EXPECT_EQ(conti.load(), 100);
}

TEST(Parallelo, ChiamateDaDueFiliInsieme)
{
    FiliRipristinati r;
    parallelo::ImpostaFiliMassimi(4);
    std::atomic<long> somma{0};
    auto lavoro = [&] {
        for (int giro = 0; giro < 200; ++giro)
            parallelo::PerBlocchi(16, 4, [&](int b, int) { somma += b; });
    };
    std::thread a(lavoro), b(lavoro);
    a.join();
    b.join();
    EXPECT_EQ(somma.load(), 2L * 200 * (15 * 16 / 2));
}

} // namespace
