list(APPEND MENU_CORE_SOURCES
  src/menufile/MessageSink.h
  src/menufile/Crc16.h src/menufile/Crc16.cpp
  src/menufile/RecordIO.h src/menufile/RecordIO.cpp
  src/menufile/MenuFile.h src/menufile/MenuFileWriter.cpp src/menufile/MenuFileReader.cpp
)
