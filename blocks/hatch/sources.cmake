# The hatch entity, its fill and its records; compiled into the blocks library.
list(APPEND BLOCKS_HATCH_SOURCES
  hatch/CCampitura.h
  hatch/CCampitura.cpp
  hatch/AnteprimaCampitura.cpp
  hatch/CalcoloCampitura.cpp
  hatch/DisegnoCampitura.cpp
  hatch/OperazioniCampitura.cpp
  hatch/OperazioniCampituraModifica.cpp
  hatch/RecordCampitura.cpp
  hatch/RegistraCampiture.h
  hatch/RegistraCampiture.cpp
  hatch/RiempimentoMotivo.cpp
  hatch/Tratteggio.h
  hatch/Tratteggio.cpp
)
