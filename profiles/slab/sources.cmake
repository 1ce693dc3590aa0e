list(APPEND PROFILES_SLAB_SOURCES
  slab/QuadrottoMassimo.h
  slab/QuadrottoMassimo.cpp
  slab/ServiziLastra.h
  slab/RettangoloLastra.cpp
  slab/ImportaLastra.cpp
  slab/EsportaLastra.cpp
)
