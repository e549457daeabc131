ZHQ Applicant
-------------
 NiCK: Q-Ball
 NaME: Quinn Noor
EMaiL: qn@example.net
  aGE: 13
  SeX: M
  JoB: Other
Experience? N
Qualifications:
     I can trade fast and I know people who s
     ell a lot.
     
     
     
     
     
     
