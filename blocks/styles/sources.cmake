# The hatch-style sheet and the library files dialog, compiled into blocks; paths relative to blocks/.
list(APPEND BLOCKS_STYLES_SOURCES
  styles/DialogoFileLibreria.h
  styles/DialogoFileLibreria.cpp
  styles/FoglioStiliCampitura.h
  styles/FoglioStiliCampitura.cpp
  styles/FoglioStiliCampituraCampi.h
  styles/FoglioStiliCampituraCampi.cpp
)
