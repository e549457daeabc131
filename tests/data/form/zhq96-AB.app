ZHQ Applicant
-------------
 NiCK: Zorro
 NaME: Ann Bee
EMaiL: ann@bee.example
  aGE: 23
  SeX: F
  JoB: Artist
Experience? Y
Details: Couriered for three groups, 1994 to 1996
         ; ran a 2-node board {BBS} & a #channel.
Qualifications:
     I keep my word, answer mail on time and 
     never miss a meeting. Modem: 28.8k, 3 ne
     ts (EFnet too). Tested: 100% ~ it works.
     "Quotes", 'ticks', `grave`, *stars* + |p
     ipe|; [brackets] <angles> ^caret$ =eq? _
     under_score_ / back\slash\ done, all  ok
     Numbers: 0123456789; symbols !@#$%^&*()-
     The end of my three hundred twenty chars
